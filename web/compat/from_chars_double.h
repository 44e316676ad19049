// Included before every source of the web build: the C++ library of the distribution's
// Emscripten reads whole numbers with std::from_chars but not doubles. Here they are read
// by strtod, which rounds correctly as from_chars does; the sources pass it plain decimal
// text of their own making.
#pragma once

#include <charconv>
#include <cerrno>
#include <cstdlib>
#include <string>

#if defined(__EMSCRIPTEN__) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
namespace std {
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  const std::string text(first, last);
  char* end = nullptr;
  errno = 0;
  const double read = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, errc::invalid_argument};
  if (errno == ERANGE) return {first + (end - text.c_str()), errc::result_out_of_range};
  value = read;
  return {first + (end - text.c_str()), errc{}};
}
}  // namespace std
#endif
