// Command-line options, the HPGL environment variable and the paper tables.
#include <sys/stat.h>

#include <cerrno>
#include <string_view>

#include "interp/interp.h"

namespace penscope {

// Columns: hard-clip min x, y; hard-clip max x, y; PS default x, y; paper width, height in
// mils; default P1 x, y; default P2 x, y; character-size factor. Rows: A4 A3 A2 A1 A0 A B C D E.
const PaperSize paper_table[10] = {
    {0, 0, 11040, 7721, 9600, 7100, 11693, 8268, 603, 521, 10603, 7721, 0.95284},
    {0, 0, 16153, 11040, 14550, 10600, 16535, 11693, 170, 602, 15370, 10602, 0.65576},
    {0, 0, 22915, 16153, 22450, 14550, 23386, 16535, 239, 1004, 21339, 16004, 0.45764},
    {0, 0, 32340, 22751, 31400, 22450, 33071, 23386, 462, 248, 31682, 21348, 0.32448},
    {0, 0, 45110, 33751, 44600, 32450, 46810, 33071, 362, 448, 44682, 33348, 0.22773},
    {0, 0, 10300, 7650, 8900, 7350, 11000, 8500, 250, 279, 10250, 7479, 1.0},
    {0, 0, 16640, 10365, 15000, 9850, 17000, 11000, 522, 259, 15722, 10259, 0.65445},
    {0, 0, 21365, 16640, 21050, 15000, 22000, 17000, 225, 1141, 21325, 16341, 0.47378},
    {0, 0, 33640, 21365, 32300, 21050, 34000, 22000, 372, 233, 33522, 21333, 0.32194},
    {0, 0, 42542, 33344, 42300, 32300, 44000, 34000, 600, 600, 41944, 33250, 0.23736},
};

// Plotter type 1 puts the origin in the middle of the paper. The B row's hard-clip
// maximum y (4998) differs from its minimum (-4988) on purpose: not a typo.
const PaperSize paper_table_centred[10] = {
    {-4860, -3600, 4860, 3600, 9600, 7100, 11693, 8268, -4260, -3000, 4260, 3000, 0.95284},
    {-7320, -5340, 7320, 5340, 14550, 10600, 16535, 11693, -6720, -4740, 6720, 4740, 0.65576},
    {-10800, -7800, 10800, 7800, 22450, 14550, 23386, 16535, -10200, -7200, 10200, 7200, 0.45764},
    {-15720, -11280, 15720, 11280, 31400, 22450, 33071, 23386, -15120, -10680, 15120, 10680, 0.32448},
    {-22680, -16200, 22680, 16200, 44600, 32450, 46810, 33071, -22080, -15600, 22080, 15600, 0.22773},
    {-4508, -3718, 4508, 3718, 8900, 7350, 11000, 8500, -3908, -3118, 3908, 3118, 1.0},
    {-7556, -4988, 7556, 4998, 15000, 9850, 17000, 11000, -6956, -4388, 6956, 4388, 0.65445},
    {-10096, -8036, 10096, 8036, 21050, 15000, 22000, 17000, -9496, -7436, 9496, 7436, 0.47378},
    {-16192, -10576, 16192, 10576, 32300, 21050, 34000, 22000, -15592, -9976, 15592, 9976, 0.32194},
    {-21272, -16672, 21272, 16672, 42300, 32300, 44000, 34000, -20672, -16072, 20672, 16072, 0.23736},
};

namespace {

struct OptionRow {
  char name[3];
  int length;
  int16_t value;
};

// Searched in this order: the two-letter A4..A0 come before A, so "A4" is A4 and "AB" is
// A then B.
constexpr OptionRow kOptions[] = {
    {"c", 1, 1},  {"e", 1, 2},  {"v", 1, 3},  {"A4", 2, 0}, {"A3", 2, 1}, {"A2", 2, 2},
    {"A1", 2, 3}, {"A0", 2, 4}, {"db", 2, 1}, {"dp", 2, 1}, {"A", 1, 5},  {"B", 1, 6},
    {"C", 1, 7},  {"D", 1, 8},  {"E", 1, 9},  {"70", 2, 2}, {"75", 2, 3},
};
constexpr int kOptionCount = static_cast<int>(std::size(kOptions));

enum OptionRowNumber {
  kVideoC, kVideoE, kVideoV,
  kPaperA4, kPaperA3, kPaperA2, kPaperA1, kPaperA0,
  kDebug, kTypeDp,
  kPaperA, kPaperB, kPaperC, kPaperD, kPaperE,
  kType70, kType75,
};

struct OptionParser {
  ViewerOptions& options;
  std::FILE* out;
  const std::string& program;
  bool given[kOptionCount] = {};

  void apply_option(int row) {
    given[row] = true;
    const int16_t value = kOptions[row].value;
    if (row <= kVideoV)
      options.video_mode = value;
    else if ((row >= kPaperA4 && row <= kPaperA0) || (row >= kPaperA && row <= kPaperE))
      options.paper = value;
    else if (row == kDebug)
      options.debug = value;
    else
      options.plotter_type = value;
  }

  void usage(std::string_view rest) {
    std::fprintf(out, "\n%s: ", program.c_str());
    std::fprintf(out, "unknown option:  %.*s\n", static_cast<int>(rest.size()), rest.data());
    std::fprintf(out, "usage: %s  [-%s]  <file>\n", program.c_str(), option_names_text);
  }

  // False (after the usage text) when a name is unknown.
  bool parse_option_letters(std::string_view s) {
    size_t at = 0;
    while (at < s.size()) {
      int row = 0;
      for (; row < kOptionCount; ++row) {
        const OptionRow& o = kOptions[row];
        if (o.name[0] == s[at] && (o.length == 1 || (at + 1 < s.size() && o.name[1] == s[at + 1]))) break;
      }
      if (row == kOptionCount) {
        usage(s.substr(at));
        return false;
      }
      apply_option(row);
      at += static_cast<size_t>(kOptions[row].length);
    }
    return true;
  }

  int count(std::initializer_list<int> rows) const {
    int n = 0;
    for (int row : rows) n += given[row];
    return n;
  }
};

}  // namespace

std::string program_name(const std::string& argv0) {
  const size_t cut = argv0.find_last_of(":\\/");
  std::string name = cut == std::string::npos ? argv0 : argv0.substr(cut + 1);
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name;
}

std::unique_ptr<PlotInput> open_plot_file(const std::string& file_name) {
  // Binary: PlotInput does the text-mode translation itself.
  std::FILE* file = std::fopen(file_name.c_str(), "rb");
  if (!file) return nullptr;
  struct stat info {};
  if (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode)) {
    const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
    std::fclose(file);
    errno = error;  // why, for a caller that says so
    return nullptr;
  }
  return std::make_unique<PlotInput>(file);
}

ParsedOptions parse_options(const std::vector<std::string>& args, const char* hpgl_env, std::FILE* out) {
  ParsedOptions result;
  ViewerOptions& options = result.options;
  const std::string program = program_name(args.empty() ? std::string() : args[0]);
  OptionParser parser{options, out, program};

  auto fail = [&result](int status) {
    result.ok = false;
    result.exit_status = status;
    return std::move(result);
  };

  size_t next = 1;
  if (next < args.size() && !args[next].empty() && args[next][0] == '-') {
    for (; next < args.size() && !args[next].empty() && args[next][0] == '-'; ++next)
      if (!parser.parse_option_letters(std::string_view(args[next]).substr(1))) return fail(1);
  } else if (hpgl_env) {
    // Only a command line without options reads the variable.
    if (!parser.parse_option_letters(hpgl_env)) return fail(1);
  }

  if (parser.count({kPaperA4, kPaperA3, kPaperA2, kPaperA1, kPaperA0,
                    kPaperA, kPaperB, kPaperC, kPaperD, kPaperE}) > 1) {
    std::fprintf(out, "%s:  more than one paper size options selected\n", program.c_str());
    return fail(1);
  }
  if (parser.count({kTypeDp, kType70, kType75}) > 1) {
    std::fprintf(out, "%s:  more than one plotter type selected\n", program.c_str());
    return fail(1);
  }
  if (parser.count({kVideoC, kVideoE, kVideoV}) > 1) {
    std::fprintf(out, "%s: ignoring multiple video adapter modes\n", program.c_str());
    options.video_mode = 0;
  }

  if (next < args.size()) options.file_name = args[next];
  return result;
}

}  // namespace penscope
