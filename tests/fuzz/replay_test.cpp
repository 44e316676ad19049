// Replays every plot under tests/fuzz/corpus through the fuzz target's entry point: the
// inputs the fuzzer once found trouble with, and hand-made hard cases, stay fixed.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "support/test_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace penscope::testing {
namespace {

TEST(FuzzCorpus, EveryCaseRunsToItsEndOnEveryMachine) {
  const std::filesystem::path folder = std::filesystem::path(PENSCOPE_SOURCE_DIR) / "tests/fuzz/corpus";
  int cases = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string plot = read_file(entry.path().string());
    SCOPED_TRACE(entry.path().filename().string());
    // The files are plain plots; the entry point's first byte chooses the adapter, the paper
    // and the plotter type, and every choice is tried.
    for (int choice = 0; choice < 256; ++choice) {
      const std::string input = std::string(1, static_cast<char>(choice)) + plot;
      EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size()), 0);
    }
    ++cases;
  }
  EXPECT_GT(cases, 0) << "the corpus folder is empty";
}

}  // namespace
}  // namespace penscope::testing
