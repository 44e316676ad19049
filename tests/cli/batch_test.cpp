// Page ranges, thumbnails and batches as a user runs them: --pages, --thumbnail, --jobs.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "cli/program.h"
#include "support/png_reading.h"
#include "support/test_support.h"

namespace penscope {
namespace {

namespace fs = std::filesystem;
using testing::PngImage;
using testing::read_png;

// Five pages, page N drawn with pen N: on the VGA screen in colour 16 - N. The closing PG
// leaves a blank sixth page, which is none.
std::string five_pages() {
  std::string plot = "IN;";
  for (int page = 1; page <= 5; ++page)
    plot += "SP" + std::to_string(page) + ";PU1000,1000;PD" + std::to_string(2000 + 1000 * page) + ",5000;PG;";
  return plot;
}

bool holds_colour(const PngImage& image, uint8_t colour) {
  return std::find(image.pixels.begin(), image.pixels.end(), colour) != image.pixels.end();
}

class BatchCli : public Cli {
 protected:
  // The PNG files in `folder` (the test's own by default), by name.
  std::set<std::string> pngs(const std::string& sub = "") const {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(path(sub)))
      if (e.path().extension() == ".png") names.insert(e.path().filename().string());
    return names;
  }
  void remove_pngs() {
    for (const std::string& name : pngs()) fs::remove(path(name));
  }
};

TEST_F(BatchCli, PagesWritesOnlyThePagesAskedForUnderTheirOwnNumbers) {
  plot("five.hpgl", five_pages());
  plot("one.hpgl", "IN;SP1;PU0,0;PD5000,5000;");
  const std::string beyond = "penscope: five.hpgl: --pages=";
  const struct Case {
    std::vector<std::string> args;
    std::set<std::string> written;
    std::string err;
  } cases[] = {
      {{"--pages=1", "five.hpgl"}, {"five-1.png"}, ""},
      {{"--pages=2-4", "five.hpgl"}, {"five-2.png", "five-3.png", "five-4.png"}, ""},
      {{"--pages", "3-", "five.hpgl"}, {"five-3.png", "five-4.png", "five-5.png"}, ""},
      {{"--pages=1,3,5-7", "five.hpgl"}, {"five-1.png", "five-3.png", "five-5.png"},
       beyond + "1,3,5-7: the plot has only 5 pages\n"},
      {{"--pages=5", "five.hpgl"}, {"five-5.png"}, ""},
      {{"--pages=6-", "five.hpgl"}, {}, beyond + "6-: the plot has only 5 pages\n"},
      {{"--pages=4", "--output=p%d.png", "five.hpgl"}, {"p4.png"}, ""},
      {{"--pages=1", "one.hpgl"}, {"one.png"}, ""},  // a plot of one page keeps its plain name
      {{"--pages=2", "one.hpgl"}, {}, "penscope: one.hpgl: --pages=2: the plot has only 1 page\n"},
      {{"--pages=2", "--output=%s.png", "one.hpgl", "five.hpgl"}, {"five-2.png"},
       "penscope: one.hpgl: --pages=2: the plot has only 1 page\n"},
  };
  for (const Case& c : cases) {
    const std::string shown = ::testing::PrintToString(c.args);
    remove_pngs();
    const Result r = run(c.args);
    EXPECT_EQ(r.status, 0) << shown;
    EXPECT_EQ(r.err, c.err) << shown;
    EXPECT_EQ(pngs(), c.written) << shown;
    for (const std::string& name : c.written) {
      const int page = name[0] == 'p' ? 4 : name.find('-') == std::string::npos ? 1 : name[name.find('-') + 1] - '0';
      EXPECT_TRUE(holds_colour(read_png(path(name)), static_cast<uint8_t>(16 - page))) << shown << " " << name;
    }
  }
}

TEST_F(BatchCli, PagesReadsTheWholePlotAndEndsWithItsStatus) {
  // The plot fails on its fourth page, after page 1 is written: the status and the
  // message are the plot's.
  plot("five.hpgl", five_pages());
  Result r = run({"--pages=1", "--max-pages=3", "five.hpgl"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "penscope: five.hpgl: more pages than the limit of 3; stopped (--max-pages=N changes the limit)\n");
  EXPECT_EQ(pngs(), (std::set<std::string>{"five-1.png"}));

  // Standard output takes one page: one picked from several is welcome there.
  r = run(Call{{"--pages=3", "--output=-", "five.hpgl"}, nullptr, "", "", false, true});
  EXPECT_EQ(r.status, 0) << r.err;
  write_file(path("from-stdout.png"), r.out);
  EXPECT_TRUE(holds_colour(read_png(path("from-stdout.png")), 13));
  r = run(Call{{"--pages=3-4", "--output=-", "five.hpgl"}, nullptr, "", "", false, true});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "penscope: five.hpgl: --pages=3-4 gives more than one page and standard output takes one; name the "
            "pages with --output=NAME-%d.png\n");
}

TEST_F(BatchCli, TerminalShowsOnlyThePagesAskedFor) {
  plot("five.hpgl", five_pages());
  const Result r = run({"--term=symbols", "--pages=2,4", "five.hpgl"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("five.hpgl, page 1 "), std::string::npos);
  EXPECT_NE(r.out.find("five.hpgl, page 2 "), std::string::npos);
  EXPECT_EQ(r.out.find("five.hpgl, page 3 "), std::string::npos);
  EXPECT_NE(r.out.find("five.hpgl, page 4 "), std::string::npos);
  EXPECT_EQ(r.out.find("five.hpgl, page 5 "), std::string::npos);
  EXPECT_TRUE(pngs().empty());
}

TEST_F(BatchCli, AThumbnailHasTheDrawingsShapeAndItsLongerSide) {
  // Rectangles of 8000 x 2000 plotter units: with the margin (2 % of 8000 on each side) the
  // view is 8320 x 2320, so 256 x 71 pixels (71.4), and on its side 71 x 256.
  const struct Case {
    const char* plot;
    uint32_t width, height;
  } cases[] = {
      {"IN;SP1;PU1000,1000;PD9000,1000,9000,3000,1000,3000,1000,1000;", 256, 71},
      {"IN;SP1;PU1000,1000;PD3000,1000,3000,9000,1000,9000,1000,1000;", 71, 256},
  };
  for (const Case& c : cases) {
    plot("r.plt", c.plot);
    const Result r = run({"--thumbnail=256", "--light", "--output=t.png", "r.plt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const PngImage image = read_png(path("t.png"));
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    // The outline runs round the picture, a margin in from each edge.
    const uint32_t long_side = std::max(c.width, c.height), short_side = std::min(c.width, c.height);
    for (uint32_t along : {long_side / 2}) {
      const auto at = [&](uint32_t across) {
        const uint32_t x = c.width > c.height ? along : across, y = c.width > c.height ? across : along;
        return image.pixels[y * image.width + x];
      };
      int lit = 0;
      for (uint32_t across = 0; across < short_side; ++across) lit += at(across) != 0;
      EXPECT_EQ(lit, 2) << c.plot;
      EXPECT_EQ(at(0), 0) << c.plot;
      EXPECT_EQ(at(short_side - 1), 0) << c.plot;
    }
    EXPECT_EQ(image.palette.at(0).red, 255);  // --light
  }
}

TEST_F(BatchCli, AThumbnailIsOfTheFirstPageThatDrawsAndReadsNoFurther) {
  // A blank first page, a drawing, then what would be diagnosed and hinted at if it were read.
  plot("later.plt", "IN;PG;SP1;PU0,0;PD5000,5000;PG;SP2;PU0,5000;PD5000,1000;PX;PM0;PM2;");
  Result r = run({"-db", "--thumbnail=128", "--output=t.png", "later.plt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  PngImage image = read_png(path("t.png"));
  ASSERT_TRUE(image.ok);
  EXPECT_EQ(image.width, 128u);
  EXPECT_TRUE(holds_colour(image, 15) && !holds_colour(image, 14));  // pen 1 only

  r = run({"-db", "--thumbnail=128", "--pages=3", "--output=t3.png", "later.plt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "PX -- invalid HPGL command\nX; -- invalid HPGL command\n"
            "penscope: later.plt: HP-GL/2 instructions skipped (PM); --hpgl2 draws them\n");
  image = read_png(path("t3.png"));
  EXPECT_TRUE(holds_colour(image, 14) && !holds_colour(image, 15));
}

TEST_F(BatchCli, APlotThatDrawsNothingHasNoThumbnail) {
  const struct Case {
    const char* plot;
    std::vector<std::string> options;
    const char* err;
  } cases[] = {
      {"", {}, "penscope: p.plt: nothing drawn; no thumbnail\n"},
      {"IN;SP1;PU100,100;PG;PG;", {}, "penscope: p.plt: nothing drawn; no thumbnail\n"},
      {"IN;SP1;PD100,100;", {"--pages=2-"}, "penscope: p.plt: nothing drawn on the pages asked for; no thumbnail\n"},
  };
  for (const Case& c : cases) {
    plot("p.plt", c.plot);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--thumbnail=128", "--output=t.png", "p.plt"});
    const Result r = run(args);
    EXPECT_EQ(r.status, 1) << c.plot;
    EXPECT_EQ(r.err, c.err) << c.plot;
    EXPECT_TRUE(pngs().empty()) << c.plot;
  }
}

TEST_F(BatchCli, JobsSayAndWriteWhatOneAtATimeDoes) {
  // The first plot takes longest, so later ones finish first; a missing one, messages on
  // both streams and hints at the end of a plot's messages.
  std::string slow = "IN;SP1;";
  for (int i = 0; i < 20000; ++i) slow += "PU" + std::to_string(i % 9000) + ",0;PD0," + std::to_string(i % 7000) + ";";
  plot("a.hpgl", slow + "PX;PD1;");
  plot("b.hpgl", "IN;SP2;PU0,0;PD3000,3000;PX;PG;SP3;PD1;PU0,0;PD4000,1000;");
  plot("c.hpgl", "IN;SP1;PU20000,20000;PD30000,30000;");
  plot("d.hpgl", "IN;PM0;PD1000,1000;PM2;FP;SP1;PD2000,500;");
  const std::vector<std::string> files = {"a.hpgl", "missing.hpgl", "b.hpgl", "c.hpgl", "d.hpgl"};
  Result one_at_a_time;
  for (const char* jobs : {"--jobs=1", "--jobs=3", "--jobs=0", "--jobs=9"}) {
    const std::string folder = std::string("out") + jobs[7];
    fs::create_directory(path(folder));
    std::vector<std::string> args = {"-db", jobs, "--output=" + folder + "/%s.png"};
    args.insert(args.end(), files.begin(), files.end());
    const Result r = run(args);
    EXPECT_EQ(r.status, 1) << jobs;
    if (jobs[7] == '1') {
      one_at_a_time = r;
      EXPECT_NE(r.out.find("Error opening source file"), std::string::npos) << r.out;
      EXPECT_LT(r.err.find("PX"), r.err.find("c.hpgl: nothing of the plot")) << r.err;
      continue;
    }
    EXPECT_EQ(r.out, one_at_a_time.out) << jobs;
    EXPECT_EQ(r.err, one_at_a_time.err) << jobs;
    EXPECT_EQ(pngs(folder), pngs("out1")) << jobs;
    for (const std::string& name : pngs("out1"))
      EXPECT_EQ(read_file(path(folder + "/" + name)), read_file(path("out1/" + name))) << jobs << " " << name;
  }
  EXPECT_EQ(pngs("out1"), (std::set<std::string>{"a.png", "b-1.png", "b-2.png", "c.png", "d.png"}));
}

TEST_F(BatchCli, JobsKeepFewFilesOpenWhateverTheListsLength) {
  // A long first plot, then many short ones that each have something to say: under a limit
  // of 48 open files, none may be left waiting with its messages open.
  std::string slow = "IN;SP1;";
  // Its lines lie on the paper: no hint comes between the plots' messages.
  for (int i = 0; i < 20000; ++i)
    slow += "PU" + std::to_string(1000 + i % 8000) + ",1000;PD1000," + std::to_string(1000 + i % 6000) + ";";
  fs::create_directory(path("png"));
  std::vector<std::string> args = {"-db", "--jobs=2", "--output=png/%s.png"};
  std::string expected;
  for (int i = 0; i < 200; ++i) {
    // Appended, not "p" + std::string: GCC 12 at -O3 warns falsely (-Wrestrict) on the latter.
    const std::string name = std::string("p").append(std::to_string(i)).append(".plt");
    plot(name, (i == 0 ? slow : "IN;") + "PX;");
    args.push_back(name);
    expected += "PX -- invalid HPGL command\nX; -- invalid HPGL command\n";
  }
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
  rlimit low = old;
  low.rlim_cur = 48;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  const Result r = run(args);
  setrlimit(RLIMIT_NOFILE, &old);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.err == expected) << r.err.substr(0, 1000);
  EXPECT_EQ(pngs("png").size(), 200u);
}

TEST_F(BatchCli, JobsWriteTheCorpusByteForByteAsOneAtATime) {
  const char* given = std::getenv("PENSCOPE_CORPUS");
  const std::string corpus = given ? given : PENSCOPE_SOURCE_DIR "/../shared/corpus/files";
  std::vector<std::string> files;
  std::error_code error;
  for (const fs::directory_entry& e : fs::directory_iterator(corpus, error))
    if (e.is_regular_file()) files.push_back(e.path().string());
  if (files.empty()) GTEST_SKIP() << "no plot files in " << corpus;
  std::sort(files.begin(), files.end());
  Result results[2];
  for (int jobs : {1, 2}) {
    fs::create_directory(path(std::to_string(jobs)));
    std::vector<std::string> args = {"--hpgl2", "--jobs=" + std::to_string(jobs),
                                     "--output=" + std::to_string(jobs) + "/%s.png"};
    args.insert(args.end(), files.begin(), files.end());
    results[jobs - 1] = run(args);
  }
  EXPECT_EQ(results[0].status, results[1].status);
  EXPECT_EQ(results[0].out, results[1].out);
  EXPECT_EQ(results[0].err, results[1].err);
  ASSERT_EQ(pngs("1"), pngs("2"));
  EXPECT_GE(pngs("1").size(), files.size());
  for (const std::string& name : pngs("1"))
    EXPECT_TRUE(read_file(path("1/" + name)) == read_file(path("2/" + name))) << name;
}

}  // namespace
}  // namespace penscope
