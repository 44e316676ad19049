// Libraries that only some options use (SDL2 for the window, libchafa for the terminal)
// are not linked but opened when the option asks for them: a run without those options
// never maps them, nor the many libraries they depend on.
#pragma once

#include <string>

namespace penscope {

// A library opened at run time by its versioned name, and the functions looked up in it.
// It is never closed: the functions looked up stay valid until the process ends.
class SharedLibrary {
 public:
  // Opens `soname` with every symbol bound now and none offered to other libraries.
  explicit SharedLibrary(const char* soname);

  // Looks `name` up, in the library and in those it depends on, into `function`; null when
  // the library did not open or lacks it.
  template <typename Function>
  void find(Function*& function, const char* name) {
    function = reinterpret_cast<Function*>(symbol(name));
  }

  // True while the library is open and every function looked up so far was found.
  bool complete() const { return error_.empty(); }
  // Otherwise the first failure, as the loader words it: it names the library or the function.
  const std::string& error() const { return error_; }

 private:
  void* symbol(const char* name);

  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace penscope
