// SVG and PDF pages as other programs read them: well formed (xmllint, pdfinfo), at the
// paper's true size when drawn at 254 dpi (rsvg-convert, pdftoppm), the same drawing as the
// fitted PNG, and no half-written file when writing fails.
#include <png.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "cli/program.h"

namespace penscope {
namespace {

class VectorCli : public Cli {
 protected:
  // A command run in the test's folder; its status.
  int shell(const std::string& command) {
    return std::system(("cd '" + folder.path() + "' && (" + command + ") >>.tools 2>&1").c_str());
  }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
      if (entry.path().filename().string()[0] != '.' || entry.path().extension() == ".part")
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// A picture as ink: the pixels that differ clearly from its top left corner, the paper.
struct Ink {
  int width = 0, height = 0;
  std::vector<uint8_t> on;
  bool at(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && on[y * width + x]; }
  long count() const { return std::count(on.begin(), on.end(), 1); }
};

Ink read_ink(const std::string& path) {
  Ink ink;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return ink;
  image.format = PNG_FORMAT_GRAY;
  std::vector<uint8_t> grey(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr)) return ink;
  ink.width = static_cast<int>(image.width);
  ink.height = static_cast<int>(image.height);
  for (uint8_t g : grey) ink.on.push_back(std::abs(g - grey[0]) > 48 ? 1 : 0);
  return ink;
}

// The share of `a`'s ink that has ink of `b` within `reach` pixels.
double share_near(const Ink& a, const Ink& b, int reach) {
  long near = 0, all = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (!a.at(x, y)) continue;
      ++all;
      bool found = false;
      for (int dy = -reach; dy <= reach && !found; ++dy)
        for (int dx = -reach; dx <= reach && !found; ++dx) found = b.at(x + dx, y + dy);
      near += found;
    }
  return all == 0 ? 0 : static_cast<double>(near) / static_cast<double>(all);
}

// The box of a picture's ink, in pixels: left, top, right, bottom.
std::array<int, 4> ink_box(const Ink& ink) {
  std::array<int, 4> box{ink.width, ink.height, -1, -1};
  for (int y = 0; y < ink.height; ++y)
    for (int x = 0; x < ink.width; ++x)
      if (ink.at(x, y)) box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
  return box;
}

// A file of the corpus of real plots (PENSCOPE_CORPUS, else the one beside the checkout).
std::string corpus(const std::string& name) {
  const char* given = std::getenv("PENSCOPE_CORPUS");
  return (given ? std::string(given) : std::string(PENSCOPE_SOURCE_DIR) + "/../shared/corpus/files") + "/" + name;
}

// The corpus sits beside a developer's checkout, not in a bare clone: without it the tests
// that read it are skipped, as the batch tests are.
#define SKIP_WITHOUT_CORPUS()                                                           \
  if (!std::filesystem::is_directory(corpus("")))                                       \
  GTEST_SKIP() << "no corpus of real plots at " << corpus("")

// An L of two 4000-unit lines (100 mm) from (1000, 1000) on paper A, drawn at 254 dpi (10
// pixels a millimetre): each is 100 mm and a pen's width long, the paper 279.4 x 215.9 mm,
// and the corner where the plotter puts it: its hard-clip area (257.5 x 191.25 mm) in the
// middle of the paper, so (1000, 1000) lies 35.95 mm from the left edge, 178.575 mm from the top.
TEST_F(VectorCli, ALineOf4000UnitsMeasures100MillimetresOnThePaper) {
  const std::string l = plot("l.hpgl", "IN;SP1;PU1000,1000;PD5000,1000,5000,5000;");
  ASSERT_EQ(run({"--output=l.svg", l}).status, 0);
  ASSERT_EQ(run({"--output=l.pdf", l}).status, 0);
  ASSERT_EQ(shell("rsvg-convert -d 254 -p 254 -o svg.png l.svg"), 0) << read_file(path(".tools"));
  ASSERT_EQ(shell("pdftoppm -r 254 -png -singlefile l.pdf pdf"), 0) << read_file(path(".tools"));
  for (const char* picture : {"svg.png", "pdf.png"}) {
    SCOPED_TRACE(picture);
    const Ink ink = read_ink(path(picture));
    EXPECT_NEAR(ink.width, 2794, 1);
    EXPECT_NEAR(ink.height, 2159, 1);
    const auto [left, top, right, bottom] = ink_box(ink);
    const double pen = 0.35;  // mm, half of it beyond each end
    EXPECT_NEAR((right - left + 1) / 10.0, 100 + pen, 0.5);
    EXPECT_NEAR((bottom - top + 1) / 10.0, 100 + pen, 0.5);
    EXPECT_NEAR(left / 10.0, 35.95 - pen / 2, 0.5);
    EXPECT_NEAR((bottom + 1) / 10.0, 178.575 + pen / 2, 0.5);
  }
}

// The plotter's drawing area lies in the middle of the paper, one plotter unit 0.025 mm: a
// line from P1 to P2 starts where the paper table puts P1 (SVG: hundredths of a millimetre,
// from the top). Worked out from the tables: A, hard clip 257.5 x 191.25 mm on 279.4 x
// 215.9, P1 (250, 279) 6.25 and 6.975 mm into it; -dp, hard clip 225.4 x 185.9 mm, P1 15 mm
// in from its corner on both axes; A4, hard clip 276 x 193.025 mm on 297.0022 x 210.0072,
// P1 (603, 521).
TEST_F(VectorCli, P1AndP2LieWhereThePaperTablePutsThem) {
  const std::string p = plot("p.hpgl", "IN;SP1;SC0,1,0,1;PU0,0;PD1,1;");
  const struct Case {
    const char* options;
    const char* path;
  } cases[] = {
      {"-A", "M1720 19660l25000-18000"},
      {"-dpA", "M4200 18590l19540-15590"},
      {"-A4", "M2558 18849l25000-18000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    ASSERT_EQ(run({c.options, "--output=p.svg", p}).status, 0);
    EXPECT_NE(read_file(path("p.svg")).find(std::string("<path d=\"") + c.path + "\""), std::string::npos)
        << read_file(path("p.svg"));
  }
}

// Every SVG is well-formed XML; a PDF holds a page for each page of the plot, at the paper's
// size (A4 as the paper table has it, 11693 x 8268 thousandths of an inch, is 841.89 x
// 595.304 points).
TEST_F(VectorCli, PagesAreWellFormedAndAPdfHasEveryPageAtThePapersSize) {
  const struct Case {
    const char* file;
    const char* options;
    int pages;
  } cases[] = {
      {"hp2xx-pages.hp", "", 0},
      {"hp2xx-symbols.hp", "", 0},
      {"hp2xx-pm.hp", "--hpgl2", 0},
      {"hp2xx-fill.plt", "", 0},
      {"jemgreen-designjet-pjl.plt", "--hpgl2", 0},
  };
  SKIP_WITHOUT_CORPUS();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    for (const std::string& name : files()) std::filesystem::remove(path(name));
    std::vector<std::string> args{"-A4", "--output=p-%d.svg", corpus(c.file)};
    if (*c.options) args.insert(args.begin(), c.options);
    const Result svg = run(args);
    ASSERT_EQ(svg.status, 0) << svg.err;
    args[args.size() - 2] = "--output=p.pdf";
    ASSERT_EQ(run(args).status, 0);
    const std::vector<std::string> written = files();
    const long svgs =
        std::count_if(written.begin(), written.end(), [](const std::string& n) { return n.ends_with(".svg"); });
    ASSERT_GE(svgs, 1);
    EXPECT_EQ(shell("xmllint --noout p-*.svg"), 0) << read_file(path(".tools"));
    ASSERT_EQ(shell("pdfinfo -f 1 -l 1000 p.pdf > info.txt"), 0) << read_file(path(".tools"));
    const std::string info = read_file(path("info.txt"));
    EXPECT_NE(info.find("Pages:           " + std::to_string(svgs) + "\n"), std::string::npos) << info;
    const std::regex size("Page +[0-9]+ size: +([0-9.]+) x ([0-9.]+) pts");
    long sizes = 0;
    for (std::sregex_iterator m(info.begin(), info.end(), size), end; m != end; ++m, ++sizes) {
      EXPECT_EQ((*m)[1], "841.89");
      EXPECT_EQ((*m)[2], "595.304");
    }
    EXPECT_EQ(sizes, svgs);
    EXPECT_EQ(info.find("rror"), std::string::npos) << info;
  }
}

// The fitted SVG and PDF, drawn at W x H, show what the fitted PNG of W x H pixels shows:
// nearly every pixel of ink in one has ink within two pixels in the other. Labels, arcs,
// wedges, fills, hatching and HP-GL/2 polygons and wide pens.
TEST_F(VectorCli, AFittedSvgOrPdfShowsTheDrawingOfTheFittedPng) {
  const struct Case {
    const char* file;
    bool hpgl2;
  } cases[] = {
      {"hp2xx-symbols.hp", false}, {"hp2xx-arcs.hp", false},      {"hp2xx-fwedges.plt", false},
      {"hp2xx-fill.plt", false},   {"hp2xx-pm.hp", true},         {"vk2bea-hp-logo.hpgl", false},
      {"hp2xx-lt.hp", false},      {"designjet-house-a3.plt", true},
  };
  SKIP_WITHOUT_CORPUS();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> args{"--fit", "--light", "--pages=1", "--output=f-%d.svg", corpus(c.file)};
    if (c.hpgl2) args.insert(args.begin(), "--hpgl2");
    ASSERT_EQ(run(args).status, 0);
    args[args.size() - 2] = "--output=f-1.pdf";  // one PDF of the one page
    ASSERT_EQ(run(args).status, 0);
    // The picture has the page's shape, 640 pixels across.
    const std::string svg = read_file(path("f-1.svg"));
    std::smatch m;
    ASSERT_TRUE(std::regex_search(svg, m, std::regex("width=\"([0-9.]+)mm\" height=\"([0-9.]+)mm\"")));
    const int width = 640, height = static_cast<int>(std::lround(width * std::stod(m[2]) / std::stod(m[1])));
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    args[args.size() - 2] = "--output=f-%d.png";
    args.insert(args.begin(), "--size=" + size);
    ASSERT_EQ(run(args).status, 0);
    ASSERT_EQ(shell("rsvg-convert -w " + std::to_string(width) + " -h " + std::to_string(height) +
                    " -o svg.png f-1.svg"),
              0);
    ASSERT_EQ(shell("pdftoppm -scale-to-x " + std::to_string(width) + " -scale-to-y " + std::to_string(height) +
                    " -png -singlefile f-1.pdf pdf"),
              0);
    const Ink raster = read_ink(path("f-1.png"));
    EXPECT_GT(raster.count(), 100);
    for (const char* picture : {"svg.png", "pdf.png"}) {
      SCOPED_TRACE(picture);
      const Ink drawn = read_ink(path(picture));
      ASSERT_EQ(drawn.width, raster.width);
      ASSERT_EQ(drawn.height, raster.height);
      EXPECT_GE(share_near(raster, drawn, 2), 0.98);
      EXPECT_GE(share_near(drawn, raster, 2), 0.98);
    }
  }
}

// A page that cannot be written is said with its name and the reason, the run ends with
// status 1, and nothing is left under the final name nor under a temporary one.
TEST_F(VectorCli, AFailedWriteLeavesNoFileBehind) {
  const std::string p = plot("p.hpgl", "IN;SP1;PA0,0;PD10000,7000,0,7000,0,0;PG;PA0,0;PD5000,5000;");
  // A full disk, reached through a name of the test's own (a bad rename replaces only it):
  // as --output, and as standard output.
  ASSERT_EQ(symlink("/dev/full", path("full").c_str()), 0);
  for (const bool to_stdout : {false, true}) {
    for (const char* format : {"svg", "pdf"}) {
      SCOPED_TRACE(std::string(format) + (to_stdout ? " to standard output" : ""));
      Call call{{"--format=" + std::string(format), to_stdout ? "--output=-" : "--output=full", "--pages=1", p}};
      if (to_stdout) call.output_path = "full";
      const Result r = run(call);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, std::string("penscope: cannot write ") + (to_stdout ? "standard output" : "full") +
                           ": No space left on device\n");
      struct stat st {};
      EXPECT_TRUE(lstat(path("full").c_str(), &st) == 0 && S_ISLNK(st.st_mode));
    }
  }
  std::filesystem::remove(path("full"));
  EXPECT_EQ(files(), std::vector<std::string>{"p.hpgl"});

  Result r = run({"--output=missing/p.svg", p});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "penscope: cannot write missing/p-1.svg: No such file or directory\n");

  // A folder that may not be written to (root may write anywhere: the read-only disk below).
  if (geteuid() != 0) {
    std::filesystem::create_directory(path("locked"));
    chmod(path("locked").c_str(), 0555);
    r = run({"--output=locked/p.pdf", p});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "penscope: cannot write locked/p.pdf: Permission denied\n");
    chmod(path("locked").c_str(), 0755);
  }

  // A small disk of its own, full, and a read-only one, where they can be mounted (as root).
  std::filesystem::create_directory(path("small"));
  std::filesystem::create_directory(path("ro"));
  if (mount("tmpfs", path("small").c_str(), "tmpfs", 0, "size=8k") != 0) GTEST_SKIP() << "no tmpfs to fill";
  const bool ro = mount("tmpfs", path("ro").c_str(), "tmpfs", MS_RDONLY, "size=16k") == 0;
  std::string lines = "IN;SP1;PA0,0;PD";
  for (int i = 0; i < 50000; ++i) lines += std::to_string(i % 997 * 10) + "," + std::to_string(i % 991 * 7) + ",";
  const std::string big = plot("big.hpgl", lines + "0,0;");
  for (const char* name : {"small/big.svg", "small/big.pdf"}) {
    r = run({std::string("--output=") + name, big});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(std::string("penscope: cannot write ") + name + ": No space left on device\n"),
              std::string::npos) << r.err;
  }
  EXPECT_TRUE(std::filesystem::is_empty(path("small")));
  if (ro) {
    r = run({"--output=ro/p.pdf", p});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "penscope: cannot write ro/p.pdf: Read-only file system\n");
    umount(path("ro").c_str());
  }
  umount(path("small").c_str());
}

// A plot of a million pages stops at the page limit: the pages before it are kept as SVG
// files, and a PDF, which would hold only part of the plot, is not written.
TEST_F(VectorCli, APlotPastThePageLimitStopsWithoutAPartialPdf) {
  std::string pages = "IN;SP1;";
  for (int i = 0; i < 1000000; ++i) pages += "PD;PG;";
  const std::string p = plot("pages.hpgl", pages);
  Result r = run({"--max-pages=3", "--output=m.pdf", p});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("more pages than the limit of 3"), std::string::npos) << r.err;
  r = run({"--max-pages=3", "--output=m.svg", p});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(files(), (std::vector<std::string>{"m-1.svg", "m-2.svg", "m-3.svg", "pages.hpgl"}));
}

// Existing files: only an empty one or one of the format is written over, before anything is read.
TEST_F(VectorCli, OnlyAnEmptyFileOrOneOfTheFormatIsWrittenOver) {
  const std::string p = plot("p.hpgl", "IN;SP1;PA0,0;PD1000,1000;");
  write_file(path("keep.svg"), "my notes");
  write_file(path("keep.pdf"), "<svg/>");
  write_file(path("old.svg"), "<?xml version=\"1.0\"?><svg/>");
  Result r = run({"--output=keep.svg", p});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "penscope: cannot write keep.svg: the file exists and is not an SVG picture (choose another "
                   "--output, or remove it); not overwriting it\n");
  r = run({"--output=keep.pdf", p});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(read_file(path("keep.pdf")), "<svg/>");
  EXPECT_EQ(run({"--output=old.svg", p}).status, 0);
  EXPECT_NE(read_file(path("old.svg")).find("<path"), std::string::npos);
  // Standard output takes one SVG, or a PDF of every page.
  r = run(Call{{"--format=pdf", "--output=-", p}, nullptr, "", "", false, true});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.starts_with("%PDF-1.4\n"));
  EXPECT_TRUE(r.out.ends_with("%%EOF\n"));
}

}  // namespace
}  // namespace penscope
