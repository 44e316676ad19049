// The dispatch of pairs that need no drawing: what each one consumes and reports.
#include <gtest/gtest.h>

#include <string>

#include "interp/interp.h"
#include "support/test_support.h"

namespace penscope {
namespace {

using testing::rest_of;
using testing::TestRun;
using namespace std::string_literals;

constexpr const char* kNull = "? Null argument in get_val ()\n";

struct PairCase {
  std::string pair;     // the two characters as read
  std::string after;    // the input after them
  std::string left;     // what the read loop gets next
  std::string out;      // standard output in debug mode
};

// Dispatches one pair in debug mode and checks what is left and printed; without debug
// the same pair must print nothing and leave the same input.
void check_pair(const PairCase& c) {
  for (int16_t debug : {1, 0}) {
    TestRun t(c.after);
    t.run.debug_output = debug;
    dispatch(t.run, static_cast<unsigned char>(c.pair[0]), static_cast<unsigned char>(c.pair[1]));
    EXPECT_EQ(rest_of(t.run.input), c.left) << c.pair << c.after;
    EXPECT_EQ(t.out_text(), debug ? c.out : "") << c.pair << c.after;
    EXPECT_EQ(t.err_text(), "") << c.pair << c.after;
  }
}

TEST(Dispatch, ReportedInstructionsConsumeInTheirOrder) {
  const PairCase cases[] = {
      {"SV", "1,2;PA0,0;", "PA0,0;", "SV instruction not implimented\n"},
      {"sv", "1,2;PA0,0;", "PA0,0;", "SV instruction not implimented\n"},
      {"sV", ";", "", "SV instruction not implimented\n"},
      // Report first, then the parameters (whose null argument shows second) ...
      {"AD", "1,,,2;", "2;", std::string("AD instruction not implimented\n") + kNull},
      {"CF", "1,2;", "", "CF instruction not implimented\n"},
      {"RF", "1,2,3;X", "X", "RF instruction not implimented\n"},
      // ... or the parameters first.
      {"CR", "1,,,2;", "2;", std::string(kNull) + "CR instruction not implimented\n"},
      {"DL", "65,1,2;", "", "DL instruction not implimented\n"},
      {"CA", "5,6;", "6;", "CA instruction not implimented\n"},
      {"CS", "5;", ";", "CS instruction not implimented\n"},
      {"WU", ",,;", ";", std::string(kNull) + "WU instruction not implimented\n"},
      {"PM", "5,6;", "6;", "PM instruction not implimented\n"},
      {"RO", "90;", ";", "RO instruction not implimented\n"},
      {"DS", "1,2,3;", "3;", "DS instruction not implimented\n"},
      {"PW", "1,2,3;", "3;", "PW instruction not implimented\n"},
      {"PC", "1,2,3,4,5;", "5;", "PC instruction not implimented\n"},
      {"LA", "1,2,3,4,5,6,7;", "7;", "LA instruction not implimented\n"},
      {"LA", "1,2;", "", "LA instruction not implimented\n"},
      {"FI", "5;", "5;", "FI instruction not implimented\n"},
      {"FN", "5;", "5;", "FN instruction not implimented\n"},
      {"FP", "", "", "FP instruction not implimented\n"},
      {"FR", ";", ";", "FR instruction not implimented\n"},
      {"SA", ";", ";", "SA instruction not implimented\n"},
      {"SB", ";", ";", "SB instruction not implimented\n"},
      {"SD", "1,2;", "1,2;", "SD instruction not implimented\n"},
      {"SS", ";", ";", "SS instruction not implimented\n"},
      {"TR", "1;", "1;", "TR instruction not implimented\n"},
      {"UL", "1;", "1;", "UL instruction not implimented\n"},
  };
  for (const PairCase& c : cases) check_pair(c);
}

TEST(Dispatch, SilentInstructionsConsumeTheirParameters) {
  const PairCase cases[] = {
      {"AF", "5;", "5;", ""}, {"AH", ";", ";", ""}, {"DC", ";", ";", ""}, {"DP", ";", ";", ""},
      {"EP", ";", ";", ""}, {"NP", "4;", "4;", ""}, {"OA", ";", ";", ""}, {"OC", ";", ";", ""},
      {"OD", ";", ";", ""}, {"OE", ";", ";", ""}, {"OF", ";", ";", ""}, {"OH", ";", ";", ""},
      {"OI", ";", ";", ""}, {"OO", ";", ";", ""}, {"OP", ";", ";", ""}, {"OS", ";", ";", ""},
      {"OW", ";", ";", ""}, {"VA", ";", ";", ""}, {"VN", ";", ";", ""},
      {"AP", "5,6;", "6;", ""}, {"EC", "1;", ";", ""}, {"MC", "1,2;", "2;", ""},
      {"MT", "1;", ";", ""}, {"QL", "50;", ";", ""}, {"RP", "2;", ";", ""}, {"ST", "0;", ";", ""},
      {"IM", "1,2,3,4;", "4;", ""}, {"IM", "1;X", "X", ""},
      {"GM", "1,2,3,4,5,6;", "6;", ""},
      {"VS", "10,2,3;", "3;", ""}, {"VS", "10;", "", ""},
      {"MG", " this is a message;PA0,0;", "PA0,0;", ""},
      {"mg", "\"PD,PU\";PA", "PA", ""},
      {"MG", "no end", "", ""},
  };
  for (const PairCase& c : cases) check_pair(c);
}

TEST(Dispatch, SymbolModeTakesTheNextCharacter) {
  struct Case {
    std::string after;
    int16_t mode;
    uint8_t symbol;
    std::string left;
  } cases[] = {
      {"*PA", 1, '*', "PA"},
      {"APA", 1, 'A', "PA"},  // the letter is the symbol, not a mnemonic
      {"~", 1, '~', ""},
      {"!", 1, '!', ""},
      {";PA", 0, '#', "PA"},
      {" PA", 0, '#', "PA"},
      {"\nPA", 0, '#', "PA"},
      {"\0PA"s, 0, '#', "PA"},
      {"\x7f" "PA", 0, '#', "PA"},
      {"\x80" "PA", 0, '#', "PA"},
      {"\xff" "PA", 0, '#', "PA"},
      {"", 0, '#', ""},
  };
  for (const Case& c : cases) {
    TestRun t(c.after);
    t.run.plotter.symbol_mode = 1;
    t.run.plotter.symbol_char = '#';
    dispatch(t.run, 's', 'm');
    EXPECT_EQ(t.run.plotter.symbol_mode, c.mode) << c.after;
    EXPECT_EQ(t.run.plotter.symbol_char, c.symbol) << c.after;
    EXPECT_EQ(rest_of(t.run.input), c.left) << c.after;
  }
}

TEST(Dispatch, DeviceControlEscapes) {
  const PairCase cases[] = {
      {"\x1b.", "@;:PA", "PA", ""},
      {"\x1b.", "@;1;2;3:PA", "PA", ""},
      {"\x1b.", "I81;;17:PA", "PA", ""},
      {"\x1b.", "H1:PA", "PA", ""}, {"\x1b.", "M:PA", "PA", ""}, {"\x1b.", "N;19:PA", "PA", ""},
      {"\x1b.", "@", "", ""},    // the end of input ends the skip
      {"\x1b.", "BPA", "PA", ""},  // three characters in all
      {"\x1b.", "YPA", "PA", ""}, {"\x1b.", "Z:PA", ":PA", ""}, {"\x1b.", "E1:PA", "1:PA", ""},
      {"\x1b.", "J", "", ""}, {"\x1b.", "K", "", ""}, {"\x1b.", "L", "", ""},
      {"\x1b.", "O", "", ""}, {"\x1b.", "R", "", ""}, {"\x1b.", "(PA", "PA", ""},
      {"\x1b.", "", "", ""},
      // Not an escape sequence: the second character is dropped.
      {"\x1b" "X", "PA", "PA", "Unknown escape sequence encountered\n"},
      {"\x1b" "P", "A", "A", "Unknown escape sequence encountered\n"},
  };
  for (const PairCase& c : cases) check_pair(c);
}

TEST(Dispatch, AnUnknownSecondLetterIsReportedAsRead) {
  struct Case {
    int c1, c2;
    std::string message;
  } cases[] = {
      {'P', 'Z', "PZ -- invalid HPGL command\n"},
      {'p', 'z', "pz -- invalid HPGL command\n"},
      {'E', '3', "E3 -- invalid HPGL command\n"},
      {'A', ';', "A; -- invalid HPGL command\n"},
      {'y', 'y', "yy -- invalid HPGL command\n"},
      {'P', PlotInput::end_of_input, "P\xff -- invalid HPGL command\n"},  // as %c prints it
  };
  for (const Case& c : cases) {
    for (int16_t debug : {1, 0}) {
      TestRun t("rest");
      t.run.debug_output = debug;
      dispatch(t.run, c.c1, c.c2);
      EXPECT_EQ(t.err_text(), debug ? c.message : "");
      EXPECT_EQ(t.out_text(), "");
      // c2 is pushed back: it may begin the next mnemonic
      const std::string left = c.c2 == PlotInput::end_of_input ? "rest" : std::string(1, char(c.c2)) + "rest";
      EXPECT_EQ(rest_of(t.run.input), left);
    }
  }
}

TEST(Dispatch, ACharacterThatBeginsNoMnemonicIsDroppedSilently) {
  const std::string not_groups = std::string("hjkzHJKZ0123456789;, \n\r\t.-+\"\x03\x80\xff") + '\0';
  for (char c1 : not_groups) {
    TestRun t("A0,0;");
    t.run.debug_output = 1;
    dispatch(t.run, static_cast<unsigned char>(c1), 'P');
    EXPECT_EQ(rest_of(t.run.input), "PA0,0;") << static_cast<int>(c1);
    EXPECT_EQ(t.out_text() + t.err_text(), "");
  }
}

TEST(Dispatch, Hpgl2InstructionsAreRememberedWhenSkipped) {
  // Each instruction --hpgl2 draws sets its own bit; the rest set none.
  for (size_t i = 0; i < std::size(kHpgl2Hinted); ++i) {
    TestRun t("1;");
    dispatch(t.run, kHpgl2Hinted[i][0], kHpgl2Hinted[i][1]);
    EXPECT_EQ(t.run.hpgl2_skipped, 1u << i) << kHpgl2Hinted[i];
  }
  for (const char* pair : {"TR", "MC", "PA", "SP", "LT", "IN", "CI", "SV"}) {
    TestRun t(";");
    dispatch(t.run, pair[0], pair[1]);
    EXPECT_EQ(t.run.hpgl2_skipped, 0u) << pair;
  }
  EXPECT_EQ(hpgl2_skipped_names(0b10100000000011u), "PM, FP, RF, BR");
  // The words of a quoted CO comment, which the plotter reads as instructions, are none.
  const struct {
    std::string plot;
    uint32_t skipped;
  } plots[] = {
      {"CO\"Creation Date\";", 0}, {"CO \"PM FP\";CR;", 1u << 10}, {"CO\"left open\nCR;", 1u << 10},
      {"BZ1,2,3,4,5,6;", 1u << 12},  // curves, which the plotter does not know, are named too
      {"@PJL SET BRIGHTNESS = 0", 0}};
  for (const auto& p : plots) {
    TestRun t(p.plot);
    t.go();
    EXPECT_EQ(t.run.hpgl2_skipped, p.skipped) << p.plot;
  }
}

TEST(Dispatch, Hpgl2InstructionsReadTheirParametersWhenDrawn) {
  // TR and MC have no effect on a screen, but their parameters are theirs.
  const struct {
    std::string pair, after, left;
  } cases[] = {
      {"TR", "0;PA", ";PA"}, {"MC", "1,90;PA", ";PA"}, {"PW", "0.5,3;PA", ";PA"},
      {"NP", "8;PA", ";PA"}, {"EP", ";PA", ";PA"},     {"UL", "1,2,3,4;PA", "PA"},  // every parameter, as CR
  };
  for (const auto& c : cases) {
    TestRun t(c.after);
    t.run.hpgl2 = true;
    dispatch(t.run, c.pair[0], c.pair[1]);
    EXPECT_EQ(rest_of(t.run.input), c.left) << c.pair;
    EXPECT_EQ(t.out_text(), "") << c.pair;
    EXPECT_EQ(t.run.hpgl2_skipped, 0u) << c.pair;
  }
}


// With --hpgl2, comments and unknown mnemonics with their parameters draw nothing: the
// plot draws as it does without them.
TEST(Dispatch, Hpgl2PassesOverCommentsAndUnknownMnemonicsWhole) {
  const std::string before = "IN;SP1;PA1000,1000;", after = "PD3000,3000,5000,1000;PU;";
  struct Case {
    std::string noise;
    std::string out, err;  // in debug mode
  } cases[] = {
      {"CO\"HPGL ASTM\";", "", ""},  // PG inside a word is no instruction
      {"CO \"Creation Date: PD PG\";\n", "", ""},
      {"COThis PG is no PD label;", "", ""},  // a comment without quotes runs to ';'
      {"CO\"a \"b\" c\";", "", ""},
      {"CO\"left open PG\nPU;", "CO: string not terminated\n", ""},  // ends with its line
      {"ZZHPGL2 ASTM;", "", "ZZ -- invalid HPGL command\n"},
      {"XY\"quoted PD text\",12;", "", "XY -- invalid HPGL command\n"},
      {"ZZ12,34", "", "ZZ -- invalid HPGL command\n"},  // the next mnemonic ends its numbers
  };
  TestRun plain(before + after);
  plain.run.hpgl2 = true;
  plain.go();
  for (const Case& c : cases) {
    TestRun t(before + c.noise + after);
    t.run.hpgl2 = true;
    t.go();
    EXPECT_EQ(t.pc.surface().pixels(), plain.pc.surface().pixels()) << c.noise;
    EXPECT_EQ(t.out_text(), c.out) << c.noise;
    EXPECT_EQ(t.err_text(), c.err) << c.noise;
  }
  // Without --hpgl2 the plotter reads a comment's letters as it always has.
  TestRun old(before + "CO\"HPGL\";" + after);
  old.go();
  EXPECT_NE(old.pc.surface().pixels(), plain.pc.surface().pixels());
}

}  // namespace
}  // namespace penscope
