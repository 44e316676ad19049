// --fit, --size=WxH and --light on the command line: their values, their bounds, and what
// --size cannot stand with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"

namespace penscope {
namespace {

using Args = std::vector<std::string>;

// Puts the program name first, as in argv; parse_command_line keeps it at the head of
// plotter_args.
ParsedCommandLine parse(Args args) {
  args.insert(args.begin(), "penscope");
  return parse_command_line(args);
}

TEST(PictureOptions, OffUnlessGivenAndTakenAnywhereBeforeTheFiles) {
  // With none of the picture options given, both flags stay false and a width of 0 stands for no
  // size.
  ParsedCommandLine r = parse({"-v", "f.plt"});
  ASSERT_EQ(r.error, "");
  EXPECT_FALSE(r.line.picture.fit);
  EXPECT_FALSE(r.line.picture.light);
  EXPECT_EQ(r.line.picture.width, 0);

  // Picture options are picked out wherever they stand, even after the file name. Only plotter
  // options such as -A4 are passed on in plotter_args, behind the program name.
  r = parse({"--light", "-A4", "--size", "4000x3000", "f.plt", "--fit"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.line.picture.fit);
  EXPECT_TRUE(r.line.picture.light);
  EXPECT_EQ(r.line.picture.width, 4000);
  EXPECT_EQ(r.line.picture.height, 3000);
  EXPECT_EQ(r.line.plotter_args, (Args{"penscope", "-A4"}));
  EXPECT_EQ(r.line.files, Args{"f.plt"});

  // After --, they are file names.
  r = parse({"--", "--fit"});
  // After "--", "--fit" is taken as a file name, so fit stays off.
  ASSERT_EQ(r.error, "");
  EXPECT_FALSE(r.line.picture.fit);
  EXPECT_EQ(r.line.files, Args{"--fit"});
}

TEST(PictureOptions, SizesWithinTheBoundsAndNothingElse) {
  const struct {
    const char* value;
    int width, height;  // 0: refused
  } cases[] = {
      {"64x64", 64, 64},         {"16384x16384", 16384, 16384}, {"4000X3000", 4000, 3000},
      {"0640x480", 640, 480},    {"63x100", 0, 0},              {"100x16385", 0, 0},
      {"0x0", 0, 0},             {"99999999999999999999x100", 0, 0},
      {"", 0, 0},                {"4000", 0, 0},                {"4000x", 0, 0},
      {"x3000", 0, 0},           {"4000x3000x2", 0, 0},         {"-4000x3000", 0, 0},
      {"+4000x3000", 0, 0},      {"4000 x 3000", 0, 0},         {"4e3x3000", 0, 0},
  };
  // Each case parses into a fresh PictureOptions, so a refused value is seen to leave the width at
  // 0. Accepted values may use X in either case and leading zeros; sides outside 64 to 16384,
  // signs, spaces, exponents and a missing or third side are refused.
  for (const auto& c : cases) {
    PictureOptions picture;
    const std::string error = parse_display_size(c.value, picture);
    if (c.width) {
      EXPECT_EQ(error, "") << c.value;
      EXPECT_EQ(picture.width, c.width) << c.value;
      EXPECT_EQ(picture.height, c.height) << c.value;
    } else {
      // One line naming the value as given.
      EXPECT_EQ(error.rfind("--size=" + std::string(c.value) + ": ", 0), 0u) << error;
      EXPECT_EQ(error.find('\n'), std::string::npos) << error;
      EXPECT_EQ(picture.width, 0) << c.value;
    }
  }
  // Through the command line, a side out of bounds and text that is no WIDTHxHEIGHT get different
  // messages, and --size with no value says what it needs.
  EXPECT_EQ(parse({"--size=63x100"}).error, "--size=63x100: each side must be 64 to 16384 pixels");
  EXPECT_EQ(parse({"--size=big"}).error, "--size=big: expected WIDTHxHEIGHT in pixels, e.g. --size=4000x3000");
  EXPECT_EQ(parse({"--size"}).error, "--size needs WIDTHxHEIGHT in pixels, e.g. --size=4000x3000");
}

TEST(PictureOptions, SizeIsADisplayOfItsOwn) {
  // --size with --adapter is refused in either order and in both the = and the separate-value
  // form; the message names the adapter as --adapter=NAME.
  EXPECT_EQ(parse({"--adapter=ega", "--size=800x600"}).error,
            "--size=800x600 is a display of its own: it cannot be combined with --adapter=ega");
  EXPECT_EQ(parse({"--size=800x600", "--adapter", "vga"}).error,
            "--size=800x600 is a display of its own: it cannot be combined with --adapter=vga");
  // A display flag is refused on its own or inside a combined option such as -A4v or -cv, and the
  // message quotes the option as given.
  for (const char* display : {"-c", "-e", "-v", "-A4v", "-dbe", "-cv"})
    EXPECT_EQ(parse({display, "--size=800x600", "f"}).error,
              std::string("--size=800x600 is a display of its own: it cannot be combined with the display option in ") +
                  display)
        << display;
  // The plotter's other options, and --fit and --light, go with it.
  for (const Args& fine : {Args{"-A4", "-db", "-dp", "--size=800x600"}, Args{"-70", "--size=800x600", "--fit", "--light"},
                           Args{"-B75", "--size=800x600", "f"}})
    EXPECT_EQ(parse(fine).error, "") << ::testing::PrintToString(fine);
}

}  // namespace
}  // namespace penscope
