#include "core/plot_input.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace penscope {
namespace {

constexpr int kEnd = PlotInput::end_of_input;

// Everything the stream yields, end of input shown as "<END>" (read twice to show it stays).
std::string drain(PlotInput& in) {
  std::string text;
  for (int c; (c = in.get()) != kEnd;) text += static_cast<char>(c);
  text += "<END>";
  if (in.get() == kEnd) text += "<END>";
  return text;
}

struct TextModeCase {
  std::string bytes;
  std::string expected;
};

TEST(PlotInput, ReadsLikeADosTextStream) {
  const TextModeCase cases[] = {
      {"", "<END><END>"},
      {"PA10,20;", "PA10,20;<END><END>"},
      {"A\r\nB", "A\nB<END><END>"},
      {"A\rB", "A\rB<END><END>"},          // a lone CR stays
      {"A\r", "A\r<END><END>"},            // ... also at the end
      {"A\r\r\nB", "A\r\nB<END><END>"},    // only the CR next to the LF goes
      {"A\n\rB", "A\n\rB<END><END>"},
      {"AB\x1A" "CD", "AB<END><END>"},     // Ctrl-Z ends the input for good
      {"A\r\x1A\r\n", "A\r<END><END>"},
      {std::string("A\0B\x80\xff", 5), std::string("A\0B\x80\xff<END><END>", 15)},
  };
  for (const TextModeCase& c : cases) {
    auto in = PlotInput::from_string(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(drain(*in), c.expected) << "input: " << c.bytes;
  }
}

// A stream read through a FILE*, so that the 64 KiB buffer refills.
struct FileInput {
  explicit FileInput(std::string bytes) : data(std::move(bytes)) {
    file = fmemopen(data.data(), data.size(), "rb");
  }
  std::string data;
  std::FILE* file;
};

TEST(PlotInput, JoinsACrLfPairSplitByARefill) {
  const size_t n = PlotInput::buffer_size;
  FileInput source(std::string(n - 1, 'x') + "\r\nY\r\nZ");
  PlotInput in(source.file);
  EXPECT_EQ(drain(in), std::string(n - 1, 'x') + "\nY\nZ<END><END>");
  EXPECT_EQ(in.close(), 0);
}

TEST(PlotInput, KeepsACrThatEndsABufferWithoutLf) {
  const size_t n = PlotInput::buffer_size;
  FileInput ends_on_cr(std::string(n - 1, 'x') + "\r");
  PlotInput a(ends_on_cr.file);
  EXPECT_EQ(drain(a), std::string(n - 1, 'x') + "\r<END><END>");

  FileInput cr_then_text(std::string(n - 1, 'x') + "\rQ");
  PlotInput b(cr_then_text.file);
  EXPECT_EQ(drain(b), std::string(n - 1, 'x') + "\rQ<END><END>");
}

TEST(PlotInput, CtrlZInALaterBufferEndsTheInput) {
  const size_t n = PlotInput::buffer_size;
  FileInput source(std::string(n + 10, 'x') + "\x1A" + std::string(n, 'y'));
  PlotInput in(source.file);
  EXPECT_EQ(drain(in), std::string(n + 10, 'x') + "<END><END>");
}

TEST(PlotInput, PushesBackOneCharacter) {
  auto in = PlotInput::from_string("AB", 2);
  EXPECT_EQ(in->get(), 'A');
  in->unget('A');
  EXPECT_EQ(in->get(), 'A');
  EXPECT_EQ(in->get(), 'B');
  EXPECT_EQ(in->get(), kEnd);
  in->unget(kEnd);  // keeps the stream at its end
  EXPECT_EQ(in->get(), kEnd);
  in->unget('\r');  // a pushed-back byte comes back untranslated
  EXPECT_EQ(in->get(), '\r');
  EXPECT_EQ(in->get(), kEnd);
}

TEST(PlotInput, CloseReportsItsStatus) {
  FileInput source("PA;");
  PlotInput file(source.file);
  EXPECT_EQ(file.close(), 0);
  EXPECT_EQ(file.get(), kEnd);

  // A stream it does not own (standard input) is only released.
  std::FILE* borrowed = std::tmpfile();
  ASSERT_NE(borrowed, nullptr);
  {
    PlotInput in(borrowed, false);
    EXPECT_EQ(in.close(), 0);
  }
  EXPECT_EQ(std::fputc('x', borrowed), 'x');  // still open
  std::fclose(borrowed);

  auto memory = PlotInput::from_string("x", 1);
  EXPECT_EQ(memory->close(), 0);
}

TEST(PlotInput, AReadErrorKeepsItsReasonAndMakesTheCloseFail) {
  // A write-only stream cannot be read; a folder opens but cannot be read.
  const struct {
    const char* path;
    const char* mode;
    int reason;
  } cases[] = {{"/dev/null", "wb", EBADF}, {"/", "rb", EISDIR}};
  for (const auto& c : cases) {
    std::FILE* stream = std::fopen(c.path, c.mode);
    ASSERT_NE(stream, nullptr) << c.path;
    PlotInput in(stream);
    EXPECT_EQ(in.read_error(), 0);
    EXPECT_EQ(in.get(), kEnd);
    EXPECT_EQ(in.read_error(), c.reason) << c.path;
    EXPECT_NE(in.close(), 0) << c.path;
  }
}

TEST(PlotInput, StopEndsTheInputWhereItStands) {
  FileInput source("PA1,2;PD3,4;");
  PlotInput in(source.file);
  EXPECT_EQ(in.get(), 'P');
  in.unget('P');
  in.stop();  // the pushed-back byte goes too
  EXPECT_EQ(drain(in), "<END><END>");
  EXPECT_EQ(in.close(), 0);
}

}  // namespace
}  // namespace penscope
