// Opening a library at run time: what is found, and what a missing library or function says.
#include "platform/shared_library.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace penscope {
namespace {

TEST(SharedLibrary, FindsTheFunctionsOfALibraryByItsVersionedName) {
  SharedLibrary library("libz.so.1");
  decltype(&::crc32) crc = nullptr;
  library.find(crc, "crc32");
  ASSERT_TRUE(library.complete()) << library.error();
  ASSERT_NE(crc, nullptr);
  const Bytef text[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(crc(0, text, sizeof text), 0xCBF43926u);  // the check value of CRC-32
}

TEST(SharedLibrary, AMissingLibraryOrFunctionIsNamedInTheError) {
  SharedLibrary absent("libpenscope-absent.so.0");
  void (*function)() = nullptr;
  absent.find(function, "crc32");
  EXPECT_FALSE(absent.complete());
  EXPECT_EQ(function, nullptr);
  EXPECT_NE(absent.error().find("libpenscope-absent.so.0"), std::string::npos) << absent.error();

  // The first missing function is the one named; those found later do not clear it.
  SharedLibrary zlib("libz.so.1");
  zlib.find(function, "penscope_absent_function");
  EXPECT_EQ(function, nullptr);
  zlib.find(function, "crc32");
  EXPECT_NE(function, nullptr);
  EXPECT_FALSE(zlib.complete());
  EXPECT_NE(zlib.error().find("penscope_absent_function"), std::string::npos) << zlib.error();
}

}  // namespace
}  // namespace penscope
