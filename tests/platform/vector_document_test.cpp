#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/vector_document.h"
#include "support/test_support.h"

namespace penscope {
namespace {

using testing::read_file;

// The document `draw` makes, as text.
template <class Draw>
std::string written(VectorFormat format, Draw&& draw) {
  testing::CapturedStream out;
  {
    std::unique_ptr<VectorDocument> doc = VectorDocument::make(format, out.file());
    draw(*doc);
    EXPECT_EQ(doc->finish(), 0);
  }
  return out.text();
}

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

const StrokeLook kRed{{170, 0, 0}, 0.35, StrokeEnd::round, StrokeJoin::round, 5};
const StrokeLook kBlue{{0, 0, 170}, 0.35, StrokeEnd::round, StrokeJoin::round, 5};

// Worked out by hand: a page of 100 x 50 mm in hundredths of a millimetre, y down from
// its top, so (10 mm, 10 mm) is at 1000, 4000; steps after the first point are relative,
// a later subpath's start too.
TEST(SvgDocument, WritesThePageInHundredthsOfAMillimetreWithConnectedLinesAsOnePath) {
  const std::string svg = written(VectorFormat::svg, [](VectorDocument& doc) {
    doc.begin_page(100, 50, {0, 0, 0});
    doc.line({10, 10}, {20, 10}, kRed);
    doc.line({20, 10}, {20, 20}, kRed);    // continues the run
    doc.line({30, 30}, {30, 30}, kRed);    // a dot: a run of its own
    doc.line({30, 30}, {35.004, 30}, kBlue);  // another pen: another group
    const PagePoint square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    const size_t ends[] = {5};
    doc.fill(square, ends, 1, true, {0, 170, 0});
  });
  EXPECT_EQ(svg,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100mm\" height=\"50mm\" viewBox=\"0 0 10000 5000\">\n"
            "<rect width=\"10000\" height=\"5000\" fill=\"#000000\"/>\n"
            "<g fill=\"none\" stroke=\"#aa0000\" stroke-width=\"35\" stroke-linecap=\"round\" "
            "stroke-linejoin=\"round\">\n"
            "<path d=\"M1000 4000l1000 0 0-1000m1000-1000l0 0\"/>\n"
            "</g>\n"
            "<g fill=\"none\" stroke=\"#0000aa\" stroke-width=\"35\" stroke-linecap=\"round\" "
            "stroke-linejoin=\"round\">\n"
            "<path d=\"M3000 2000l500 0\"/>\n"
            "</g>\n"
            "<path fill=\"#00aa00\" fill-rule=\"evenodd\" d=\"M0 5000l100 0 0-100-100 0z\"/>\n"
            "</svg>\n");
}

// A plot may draw for ever without lifting the pen: its path is written in parts.
TEST(SvgDocument, ALongRunIsWrittenInPartsThatJoin) {
  const std::string svg = written(VectorFormat::svg, [](VectorDocument& doc) {
    doc.begin_page(100, 100, {0, 0, 0});
    for (int i = 0; i < 10000; ++i) doc.line({i * 0.01, 0}, {(i + 1) * 0.01, 0}, kRed);
  });
  const size_t d = svg.find(" d=\""), end = svg.find('"', d + 4);
  const std::string path = svg.substr(d, end - d);
  EXPECT_EQ(count(path, "M") + count(path, "m"), 3u);
}

// Chords that stay within a quarter of the pen (and 0.05 mm) of their circle are written as
// arcs through the same points, in pieces of under half a turn, or once round as the circle
// itself; coarser ones stay lines.
TEST(SvgDocument, ChordsCloseToTheirCircleBecomeArcsThroughTheSamePoints) {
  const struct Case {
    double radius;   // mm
    int chords;      // to the whole turn
    double turns;    // drawn
    const char* has;
    size_t arcs;     // arc pieces
  } cases[] = {
      {10, 72, 1, "<circle cx=\"5000\" cy=\"5000\" r=\"1000\"/>", 0},  // CI's default 5 degree chords
      {10, 72, 0.25, "M6000 5000a1000 1000 0 0 0-1000-1000\"", 1},
      {10, 72, 0.75, "M6000 5000a1000 1000 0 0 0", 3},
      {40, 72, 1, "<circle cx=\"5000\" cy=\"5000\" r=\"4000\"/>", 0},
      {100, 72, 1, "M15000 5000l", 0},  // sagitta 0.095 mm
      {10, 8, 1, "M6000 5000l", 0},     // an octagon stays one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.radius << " mm, " << c.chords << " chords");
    const std::string svg = written(VectorFormat::svg, [&](VectorDocument& doc) {
      doc.begin_page(200, 100, {0, 0, 0});
      const int n = static_cast<int>(c.chords * c.turns);
      for (int k = 0; k < n; ++k) {
        const double a = 2 * M_PI * k / c.chords, b = 2 * M_PI * (k + 1) / c.chords;
        doc.line({50 + c.radius * std::cos(a), 50 + c.radius * std::sin(a)},
                 {50 + c.radius * std::cos(b), 50 + c.radius * std::sin(b)}, kRed);
      }
    });
    EXPECT_NE(svg.find(c.has), std::string::npos) << svg;
    // Counterclockwise, on the paper as on the page.
    const std::string r = std::to_string(static_cast<int>(c.radius * 100));
    EXPECT_EQ(count(svg, r + " " + r + " 0 0 0"), c.arcs) << svg;
    EXPECT_EQ(count(svg, r + " " + r + " 0 0 1"), 0u) << svg;
    const bool circle = svg.find("<circle") != std::string::npos;
    EXPECT_EQ(svg.find("z\"/>") != std::string::npos, c.turns == 1 && c.arcs == 0 && !circle);
  }
}

TEST(SvgDocument, ClipsAreNestedGroupsAndTheDocumentIsWellFormed) {
  const std::string svg = written(VectorFormat::svg, [](VectorDocument& doc) {
    doc.begin_page(100, 100, {255, 255, 255});
    const PageBox box{10, 10, 50, 40};
    doc.clip(&box);
    doc.line({0, 0}, {100, 100}, kRed);
    doc.clip(&box);  // the same: nothing new
    doc.line({0, 100}, {100, 0}, kBlue);
    doc.clip(nullptr);
    doc.line({0, 0}, {1, 1}, kBlue);
  });
  EXPECT_EQ(count(svg, "<clipPath"), 1u);
  EXPECT_NE(svg.find("<rect x=\"1000\" y=\"6000\" width=\"4000\" height=\"3000\"/>"), std::string::npos);
  testing::TemporaryFolder folder;
  const std::string path = folder.at("page.svg");
  std::FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs(svg.c_str(), f);
  std::fclose(f);
  EXPECT_EQ(std::system(("xmllint --noout " + path).c_str()), 0);
}

// A PDF keeps the pages it is told to keep, in order; pdfinfo reads it whole.
TEST(PdfDocument, KeepsThePagesAskedForAtTheirSizeInPoints) {
  testing::TemporaryFolder folder;
  const std::string path = folder.at("doc.pdf");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  {
    std::unique_ptr<VectorDocument> doc = VectorDocument::make(VectorFormat::pdf, f);
    for (int page = 1; page <= 3; ++page) {
      doc->begin_page(page == 2 ? 100 : 279.4, 215.9, {255, 255, 255});
      doc->line({10, 10}, {110, 10}, kRed);
      doc->end_page();
      doc->keep_page(page != 3);
    }
    ASSERT_EQ(doc->finish(), 0);
  }
  std::fclose(f);
  const std::string info = folder.at("info.txt");
  ASSERT_EQ(std::system(("pdfinfo -f 1 -l 2 " + path + " > " + info + " 2>&1").c_str()), 0) << read_file(info);
  const std::string text = read_file(info);
  EXPECT_NE(text.find("Pages:           2\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Page    1 size:  792 x 612 pts"), std::string::npos) << text;  // 11 x 8.5 in
  EXPECT_NE(text.find("Page    2 size:  283.465 x 612 pts"), std::string::npos) << text;
  EXPECT_EQ(text.find("Syntax Error"), std::string::npos) << text;
}

TEST(VectorDocument, AFailedWriteIsKeptAndReported) {
  for (const VectorFormat format : {VectorFormat::svg, VectorFormat::pdf}) {
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    std::unique_ptr<VectorDocument> doc = VectorDocument::make(format, full);
    doc->begin_page(100, 100, {0, 0, 0});
    for (int i = 0; i < 100000; ++i) doc->line({0, 0}, {i * 0.001, 1}, kRed);
    doc->end_page();
    doc->keep_page(true);
    EXPECT_EQ(doc->finish(), ENOSPC);
    std::fclose(full);
  }
}

}  // namespace
}  // namespace penscope
