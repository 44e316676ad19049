#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "interp/interp.h"
#include "support/test_support.h"

namespace penscope {
namespace {

using testing::rest_of;
using testing::TestRun;

constexpr const char* kNull = "? Null argument in get_val ()\n";

// What a handler sees calling get_val until it reports no value, and what the read loop
// gets afterwards.
struct ListCase {
  std::string input;
  std::vector<double> values;
  std::string left;     // the rest of the input
  std::string message;  // printed in debug mode
};

bool same_double(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(GetVal, ReadsParameterListsAsTheSyntaxSays) {
  const ListCase cases[] = {
      {"10,20;", {10, 20}, "", ""},
      {"10,20PD", {10, 20}, "PD", ""},
      {" 10 20 ;", {10, 20}, "", ""},
      {"\t10\n20\r\v30\f;", {10, 20, 30}, "", ""},
      {",10", {10}, "", ""},
      {"0,100,0,100;X", {0, 100, 0, 100}, "X", ""},
      {"10 ,20;", {10, 20}, "", ""},
      // The comma that ends 10 is consumed with it; the next call drops the second one.
      {"10,,20;", {10, 20}, "", ""},
      {"10,,,20;", {10}, "20;", kNull},
      {"10 , 20;", {10}, "20;", kNull},
      {",;", {}, ";", kNull},
      {",PA", {}, "PA", kNull},
      {"1E3", {1}, "E3", ""},
      {"10 PD", {10}, "PD", ""},
      {"5", {5}, "", ""},  // ended by the end of input
      {"", {}, "", ""},
      {std::string("\0" "5", 2), {}, std::string("\0" "5", 2), ""},
      {"\x80" "5", {}, "\x80" "5", ""},
      // What atof makes of a run of digits, signs and points.
      {"12,-3.5,+7,.5,-,.,1-2,1.2.3,5.,-.25;", {12, -3.5, 7, 0.5, 0, 0, 1, 1.2, 5, -0.25}, "", ""},
      {"+-5 --5 -0 0.1", {0, 0, -0.0, 0.1}, "", ""},
  };
  // Short inputs end near the end of the read buffer; the same followed by more of the plot
  // (a letter stops every list as the end of input does) are read where they stand in it.
  for (const std::string& more : {std::string(), std::string(20, 'Z')})
    for (const ListCase& c : cases) {
      const std::string input = c.input + more;
      TestRun t(input);
      t.run.debug_output = 1;
      std::vector<double> values;
      double v = -999;
      while (get_val(t.run, v)) values.push_back(v);
      ASSERT_EQ(values.size(), c.values.size()) << "input: " << input;
      for (size_t i = 0; i < values.size(); ++i)
        EXPECT_TRUE(same_double(values[i], c.values[i]))
            << "input: " << input << " value " << i << ": " << values[i] << " expected " << c.values[i];
      EXPECT_EQ(rest_of(t.run.input), c.left + more) << "input: " << input;
      EXPECT_EQ(t.out_text(), c.message) << "input: " << input;
    }
}

TEST(GetVal, LeavesTheSlotAloneWhenThereIsNoValue) {
  TestRun t(";");
  double v = 42.5;
  EXPECT_EQ(get_val(t.run, v), 0);
  EXPECT_EQ(v, 42.5);
}

TEST(GetVal, KeepsTheFirst255CharactersOfALongRun) {
  const std::string kept = "1" + std::string(254, '0');  // 1e254
  TestRun t(kept + std::string(45, '9') + ";PA");
  double v = 0;
  ASSERT_EQ(get_val(t.run, v), 1);
  EXPECT_EQ(v, std::strtod(kept.c_str(), nullptr));
  EXPECT_EQ(v, 1e254);
  EXPECT_EQ(get_val(t.run, v), 0);  // the rest of the run is gone, the ';' ends the list
  EXPECT_EQ(rest_of(t.run.input), "PA");
}

TEST(GetVal, RoundsLikeStrtod) {
  std::vector<std::string> texts = {"0.1", "2.675", "123456789012345678901234567890", ".000000000000000000001",
                                    "0.30000000000000004", "9007199254740993", "-1.0000000000000002",
                                    "999999999999999", "99999999999999.9", ".999999999999999", "-0.000000000000001",
                                    "1234567890123456", "0.1234567890123456", "7", "-0", "+00000001",
                                    "12345678", "-99999999", "123456789", "4294967296"};
  // And many runs of up to 17 random digits with a point anywhere or none, signed or not.
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    std::string text = random() % 3 == 0 ? "-" : "";
    const int length = 1 + static_cast<int>(random() % 17), point = static_cast<int>(random() % (length + 2));
    for (int d = 0; d < length; ++d) {
      if (d == point) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    texts.push_back(text);
  }
  // Each alone, and followed by more of the plot.
  for (const std::string& text : texts)
    for (const std::string& input : {text, text + ";PA" + std::string(20, ' ')}) {
      TestRun t(input);
      double v = 0;
      ASSERT_EQ(get_val(t.run, v), 1);
      EXPECT_TRUE(same_double(v, std::strtod(text.c_str(), nullptr))) << input;
      EXPECT_EQ(get_val(t.run, v), 0);
    }
}

TEST(GetVal, MessagesNeedDebug) {
  TestRun t("10,,,20; 5;");
  t.run.debug_output = 0;
  double x = 0, y = 0;
  while (get_val(t.run, x)) {
  }
  EXPECT_EQ(get_xy(t.run, x, y), 0);
  EXPECT_EQ(t.out_text(), "");
  EXPECT_EQ(t.err_text(), "");
}

TEST(GetXy, ReadsPairsAndReportsAMissingY) {
  struct Case {
    std::string input;
    int result;
    double x, y;
    std::string message;
  } cases[] = {
      {"1,2", 1, 1, 2, ""},
      {"3;", 0, 3, -1, "get_xy():  missing y-value\n"},
      {";", 0, -1, -1, ""},
      {"PD", 0, -1, -1, ""},
      {"4,,,5", 0, 4, -1, std::string(kNull) + "get_xy():  missing y-value\n"},
  };
  for (const Case& c : cases) {
    TestRun t(c.input);
    t.run.debug_output = 1;
    double x = -1, y = -1;
    EXPECT_EQ(get_xy(t.run, x, y), c.result) << c.input;
    EXPECT_EQ(x, c.x) << c.input;
    EXPECT_EQ(y, c.y) << c.input;
    EXPECT_EQ(t.out_text(), c.message) << c.input;
  }
}

}  // namespace
}  // namespace penscope
