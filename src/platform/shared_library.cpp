#include "platform/shared_library.h"

#include <dlfcn.h>

namespace penscope {

SharedLibrary::SharedLibrary(const char* soname) {
  handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) error_ = dlerror();
}

void* SharedLibrary::symbol(const char* name) {
  if (!handle_) return nullptr;
  void* found = dlsym(handle_, name);
  if (!found && error_.empty()) {
    const char* why = dlerror();
    error_ = why ? why : std::string(name) + ": null";
  }
  return found;
}

}  // namespace penscope
