// Page files: names, the held first page, the dropped blank last page, guarded plot files,
// targets that take every page, the page limit and failures said once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/page_files.h"
#include "platform/png.h"
#include "support/test_support.h"

namespace penscope {
namespace {

using testing::exists;
using testing::read_file;

TEST(PageNames, StemsDefaultNamesAndPercentS) {
  const struct {
    const char* plot;
    const char* stem;
  } cases[] = {
      {"", "plot"},         {"drawing.plt", "drawing"}, {"dir/sub/map.hpgl", "map"}, {"noext", "noext"},
      {"a.b.plt", "a.b"},   {"dir.d/file", "file"},     {".hidden", ".hidden"},      {"dir/", "plot"},
      {"-odd.plt", "-odd"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plot_stem(c.plot), c.stem) << c.plot;
    EXPECT_EQ(default_png_path(c.plot), std::string(c.stem) + ".png") << c.plot;
  }
  EXPECT_EQ(output_path_for("png/%s-%d.png", "in/map.hpgl"), "png/map-%d.png");
  EXPECT_EQ(output_path_for("%s/%s.png", ""), "plot/plot.png");
  EXPECT_EQ(output_path_for("out.png", "map.hpgl"), "out.png");
  // A % of the plot's own name is written %% in the pattern: it never numbers pages.
  EXPECT_EQ(default_png_path("r%d.hpgl"), "r%%d.png");
  EXPECT_EQ(output_path_for("png/%s-%d.png", "100%.plt"), "png/100%%-%d.png");
}

// A 640 x 480 screen with `lit` pixels on its top row (none: a blank page).
Surface page(int lit) {
  PcPlatform pc;
  pc.set_video_mode(0x12);
  Surface s = pc.surface();
  for (int x = 0; x < lit; ++x) s.write_pixel(x, 0, 15);
  return s;
}

class PageFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(folder.path().empty()); }
  std::string at(const std::string& name) const { return folder.at(name); }

  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // The PNG bytes of a screen, as a page file must hold them.
  std::string png_of(const Surface& s) {
    const std::string path = reference.at("ref.png");
    EXPECT_EQ(write_png(path, s, bios_mode_info(0x12)), "");
    return read_file(path);
  }

  testing::TemporaryFolder folder, reference;
  testing::CapturedStream err;
};

TEST_F(PageFiles, OnePageKeepsItsNameAndMorePagesAreNumbered) {
  const struct Case {
    const char* path;
    // One character a page, its number of lit pixels ('0' blank); the last is the screen
    // at the end of the plot.
    std::string pages;
    std::vector<std::string> files;
    std::string file_pages;  // the page each file holds, in the order of `files`
  } cases[] = {
      {"out.png", "3", {"out.png"}, "3"},
      {"out.png", "0", {"out.png"}, "0"},        // a blank plot still shows its page
      {"out.png", "30", {"out.png"}, "3"},       // ends with PG: the blank last page goes
      {"out.png", "00", {"out.png"}, "0"},
      {"out.png", "34", {"out-1.png", "out-2.png"}, "34"},
      {"out.png", "340", {"out-1.png", "out-2.png"}, "34"},
      {"out.png", "305", {"out-1.png", "out-2.png", "out-3.png"}, "305"},  // a blank middle page stays
      {"OUT.PNG", "34", {"OUT-1.png", "OUT-2.png"}, "34"},
      {"picture", "34", {"picture-1.png", "picture-2.png"}, "34"},
      {"n%d.png", "3", {"n1.png"}, "3"},
      {"n%d.png", "30", {"n1.png"}, "3"},
      {"n%d-%d.png", "34", {"n1-1.png", "n2-2.png"}, "34"},
      {"r%%d.png", "3", {"r%d.png"}, "3"},  // %% is a % of its own
      {"r%%d.png", "34", {"r%d-1.png", "r%d-2.png"}, "34"},
      {"r%%d-%d.png", "34", {"r%d-1.png", "r%d-2.png"}, "34"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.pages);
    for (const std::string& name : files()) std::filesystem::remove(at(name));
    PngPages pages(at(c.path), "plot", kDefaultMaxPages, err.file());
    for (size_t i = 0; i + 1 < c.pages.size(); ++i) EXPECT_TRUE(pages.page_finished(page(c.pages[i] - '0'), 0x12));
    EXPECT_TRUE(pages.plot_finished(page(c.pages.back() - '0'), 0x12));
    ASSERT_EQ(files(), c.files);
    for (size_t i = 0; i < c.files.size(); ++i)
      EXPECT_EQ(read_file(at(c.files[i])), png_of(page(c.file_pages[i] - '0'))) << c.files[i];
    EXPECT_EQ(pages.pages_written(), static_cast<int>(c.files.size()));
    EXPECT_EQ(pages.all_blank(), c.file_pages.find_first_not_of('0') == std::string::npos);
  }
  EXPECT_EQ(err.text(), "");
}

TEST_F(PageFiles, AnAbandonedPlotKeepsOnlyItsFinishedPages) {
  PngPages none(at("none.png"), "plot", kDefaultMaxPages, err.file());
  EXPECT_TRUE(none.plot_abandoned());
  PngPages held(at("held.png"), "plot", kDefaultMaxPages, err.file());
  EXPECT_TRUE(held.page_finished(page(2), 0x12));
  EXPECT_TRUE(held.plot_abandoned());
  EXPECT_EQ(files(), std::vector<std::string>{"held.png"});
  EXPECT_EQ(read_file(at("held.png")), png_of(page(2)));
}

TEST_F(PageFiles, ATargetThatIsNoRegularFileTakesEveryPage) {
  PngPages pages("/dev/null", "plot", kDefaultMaxPages, err.file());
  EXPECT_TRUE(pages.page_finished(page(1), 0x12));
  EXPECT_TRUE(pages.page_finished(page(2), 0x12));
  EXPECT_TRUE(pages.plot_finished(page(3), 0x12));
  EXPECT_EQ(pages.pages_written(), 3);
  EXPECT_EQ(err.text(), "");

  ASSERT_EQ(mkfifo(at("fifo").c_str(), 0600), 0);
  const int reader = open(at("fifo").c_str(), O_RDWR | O_NONBLOCK);  // keeps the pipe open
  ASSERT_GE(reader, 0);
  PngPages piped(at("fifo"), "plot", kDefaultMaxPages, err.file());
  EXPECT_TRUE(piped.page_finished(page(1), 0x12));
  EXPECT_TRUE(piped.plot_finished(page(2), 0x12));
  std::string received(1 << 16, '\0');
  const ssize_t n = read(reader, received.data(), received.size());
  close(reader);
  ASSERT_GT(n, 0);
  received.resize(static_cast<size_t>(n));
  EXPECT_EQ(received, png_of(page(1)) + png_of(page(2)));
  EXPECT_EQ(files(), std::vector<std::string>{"fifo"});
}

TEST_F(PageFiles, APlotFileBeingReadIsNeverOverwritten) {
  const std::string plot = at("in.png");  // a plot file whose name looks like a page's
  { std::ofstream(plot) << "IN;PA0,0;PD100,100;"; }
  ASSERT_EQ(symlink(plot.c_str(), at("link.png").c_str()), 0);
  ASSERT_EQ(link(plot.c_str(), at("hard.png").c_str()), 0);
  const FileIdentity id = *regular_file_identity(plot);

  for (const std::string& target : {plot, at("link.png"), at("hard.png")}) {
    testing::CapturedStream said;
    PngPages pages(target, "plot", kDefaultMaxPages, said.file());
    pages.guard(id);
    EXPECT_FALSE(pages.plot_finished(page(1), 0x12));
    EXPECT_EQ(said.text(), "penscope: cannot write " + target + ": is a plot file being read; not overwriting it\n");
  }
  // The second page of "in" would be in-2.png; the first, held, in-1.png: that one is the plot.
  ASSERT_EQ(rename(plot.c_str(), at("in-1.png").c_str()), 0);
  PngPages numbered(at("in.png"), "plot", kDefaultMaxPages, err.file());
  numbered.guard(id);
  EXPECT_TRUE(numbered.page_finished(page(1), 0x12));  // held
  EXPECT_FALSE(numbered.page_finished(page(2), 0x12));
  EXPECT_TRUE(numbered.stopped());
  EXPECT_EQ(read_file(at("in-1.png")), "IN;PA0,0;PD100,100;");
  EXPECT_FALSE(exists(at("in-2.png")));

  // Other targets are written as usual.
  PngPages other(at("out.png"), "plot", kDefaultMaxPages, err.file());
  other.guard(id);
  EXPECT_TRUE(other.plot_finished(page(1), 0x12));
  EXPECT_EQ(regular_file_identity(at("nowhere")), std::nullopt);
  EXPECT_EQ(regular_file_identity("/dev/null"), std::nullopt);
}

TEST_F(PageFiles, TheFirstFailureIsSaidOnceAndEndsThePages) {
  const struct Case {
    std::string path;
    int max_pages;
    std::string said;
    std::vector<std::string> files;
  } cases[] = {
      {at("out.png"), 2, "penscope: plot: more pages than the limit of 2; stopped (--max-pages=N changes the limit)\n",
       {"out-1.png", "out-2.png"}},
      {at("one.png"), 1, "penscope: plot: more pages than the limit of 1; stopped (--max-pages=N changes the limit)\n",
       {"one-1.png"}},
      {"/dev/full", kDefaultMaxPages, "penscope: cannot write /dev/full: No space left on device\n", {}},
      {at("missing/out.png"), kDefaultMaxPages,
       "penscope: cannot write " + at("missing/out-1.png") + ": No such file or directory\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    for (const std::string& name : files()) std::filesystem::remove(at(name));
    testing::CapturedStream said;
    PngPages pages(c.path, "plot", c.max_pages, said.file());
    bool going = true;
    for (int i = 0; i < 5 && going; ++i) going = pages.page_finished(page(1), 0x12);
    EXPECT_FALSE(going);
    EXPECT_FALSE(pages.page_finished(page(1), 0x12));
    EXPECT_FALSE(pages.plot_finished(page(1), 0x12));
    EXPECT_FALSE(pages.plot_abandoned());
    EXPECT_TRUE(pages.stopped());
    EXPECT_EQ(said.text(), c.said);
    EXPECT_EQ(files(), c.files);
  }
}

// A program embedding penscope takes the pages itself: the same pages as the files would
// hold, in order, in the colours they show in, and no file.
TEST_F(PageFiles, AReceiverTakesThePagesThatWouldBeWritten) {
  struct Received final : PageReceiver {
    void take_page(const Surface& surface, const BiosModeInfo& mode) override {
      lit.push_back(static_cast<int>(std::count(surface.pixels().begin(), surface.pixels().end(), 15)));
      background.push_back(mode.palette[0][0]);
    }
    std::vector<int> lit;
    std::vector<int> background;  // red of colour 0
  };
  const struct Case {
    std::string pages;  // as in the case above: one character a page, the last the screen at the end
    int max_pages;
    bool light;
    std::vector<int> lit;
    std::string said;
  } cases[] = {
      {"3", kDefaultMaxPages, false, {3}, ""},
      {"340", kDefaultMaxPages, false, {3, 4}, ""},  // the blank last page goes
      {"305", kDefaultMaxPages, true, {3, 0, 5}, ""},
      {"345", 2, false, {3, 4},
       "penscope: plot: more pages than the limit of 2; stopped (--max-pages=N changes the limit)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pages);
    testing::CapturedStream said;
    Received received;
    PngPages pages(at("out.png"), "plot", c.max_pages, said.file());
    pages.hand_to(received);
    if (c.light) pages.show_light();
    bool going = true;
    for (size_t i = 0; i + 1 < c.pages.size() && going; ++i) going = pages.page_finished(page(c.pages[i] - '0'), 0x12);
    if (going) pages.plot_finished(page(c.pages.back() - '0'), 0x12);
    EXPECT_EQ(received.lit, c.lit);
    EXPECT_EQ(received.background, std::vector<int>(c.lit.size(), c.light ? 255 : 0));
    EXPECT_EQ(said.text(), c.said);
    EXPECT_EQ(files(), std::vector<std::string>{});
  }
}

// Vector pages are written as they are drawn; the page files only name them, in the order
// the pages end: each is placed at its name or dropped, and a PDF's pages go into one file
// named at the end.
TEST_F(PageFiles, VectorPagesArePlacedInOrderUnderTheirNamesOrDropped) {
  struct Recorded final : PageDocuments {
    explicit Recorded(PageFormat f) : f(f) {}
    PageFormat format() const override { return f; }
    bool one_document() const override { return f == PageFormat::pdf; }
    std::string place(const std::string& path, bool to_stdout) override {
      said += " place " + (to_stdout ? std::string("-") : std::filesystem::path(path).filename().string());
      return {};
    }
    void drop() override { said += " drop"; }
    std::string finish(const std::string& path, bool) override {
      said += " finish " + std::filesystem::path(path).filename().string();
      return {};
    }
    PageFormat f;
    std::string said;
  };
  const struct Case {
    PageFormat format;
    const char* path;
    std::string pages;  // as above
    const char* range;
    std::string said;
  } cases[] = {
      {PageFormat::svg, "out.svg", "3", "1-", " place out.svg"},
      {PageFormat::svg, "out.svg", "340", "1-", " place out-1.svg place out-2.svg"},  // the blank page is never placed
      {PageFormat::svg, "out.SVG", "345", "2", " drop place out-2.svg drop"},
      {PageFormat::svg, "n%d.svg", "345", "1,3", " place n1.svg drop place n3.svg"},
      {PageFormat::pdf, "out.pdf", "345", "1-", " place out.pdf place out.pdf place out.pdf finish out.pdf"},
      {PageFormat::pdf, "out.pdf", "340", "2-", " drop place out.pdf finish out.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.pages + " " + c.range);
    Recorded documents(c.format);
    PngPages pages(at(c.path), "plot", kDefaultMaxPages, err.file());
    pages.write_documents(documents);
    pages.select(*PageRange::parse(c.range));
    for (size_t i = 0; i + 1 < c.pages.size(); ++i) EXPECT_TRUE(pages.page_finished(page(c.pages[i] - '0'), 0x12));
    EXPECT_TRUE(pages.plot_finished(page(c.pages.back() - '0'), 0x12));
    EXPECT_TRUE(pages.finish());
    EXPECT_EQ(documents.said, c.said);
  }
  EXPECT_EQ(files(), std::vector<std::string>{});
  EXPECT_EQ(err.text(), "");
}

// A file is written over only when it is empty or already of the format written.
TEST_F(PageFiles, AnExistingFileIsReplacedOnlyByItsOwnFormat) {
  const struct Case {
    PageFormat format;
    std::string holds;
    const char* refused;  // the reason, or null
  } cases[] = {
      {PageFormat::svg, "", nullptr},
      {PageFormat::svg, "<?xml version=\"1.0\"?><svg/>", nullptr},
      {PageFormat::svg, "\xef\xbb\xbf\n  <svg xmlns=\"http://www.w3.org/2000/svg\"/>", nullptr},
      {PageFormat::svg, "%PDF-1.4", "the file exists and is not an SVG picture"},
      {PageFormat::svg, "IN;SP1;", "the file exists and is not an SVG picture"},
      {PageFormat::pdf, "%PDF-1.7\n", nullptr},
      {PageFormat::pdf, "<svg/>", "the file exists and is not a PDF document"},
      {PageFormat::png, "<svg/>", "the file exists and is not a PNG picture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.holds);
    { std::ofstream(at("target")) << c.holds; }
    const std::string refused = overwrite_refusal(at("target"), {}, c.format);
    if (c.refused)
      EXPECT_NE(refused.find(c.refused), std::string::npos) << refused;
    else
      EXPECT_EQ(refused, "");
  }
}

}  // namespace
}  // namespace penscope
