// Files that hold a plot for a second reading, and a stream for messages said already.
#include "app/temporary_files.h"

#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace penscope {

std::FILE* discarding_stream() {
  cookie_io_functions_t discard{};
  discard.write = [](void*, const char*, size_t size) -> ssize_t { return static_cast<ssize_t>(size); };
  return fopencookie(nullptr, "w", discard);
}

std::FILE* copy_to_temporary_file(std::FILE* from, int& read_error) {
  if (!from) {  // a plot held in memory has no stream to copy
    errno = EINVAL;
    return nullptr;
  }
  std::FILE* copy = anonymous_temporary_file();
  if (!copy) return nullptr;
  std::vector<char> buffer(size_t{1} << 16);
  for (;;) {
    const size_t n = std::fread(buffer.data(), 1, buffer.size(), from);
    if (n > 0 && std::fwrite(buffer.data(), 1, n, copy) != n) break;
    if (n < buffer.size()) {
      if (std::ferror(from)) read_error = errno != 0 ? errno : EIO;
      if (std::fflush(copy) != 0 || std::fseek(copy, 0, SEEK_SET) != 0) break;
      return copy;
    }
  }
  const int error = errno;
  std::fclose(copy);
  errno = error;
  return nullptr;
}

std::FILE* anonymous_temporary_file() {
  const char* dir = std::getenv("TMPDIR");
  std::string name = std::string(dir && *dir ? dir : "/tmp") + "/penscope-XXXXXX";
  const int fd = mkstemp(name.data());
  if (fd < 0) return nullptr;
  unlink(name.c_str());  // gone from the folder at once; the open file lives on
  std::FILE* file = fdopen(fd, "w+b");
  if (!file) {
    const int error = errno;
    close(fd);
    errno = error;
  }
  return file;
}

}  // namespace penscope
