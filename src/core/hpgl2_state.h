// What the HP-GL/2 instructions keep when --hpgl2 draws them: polygon mode, pen widths and
// line attributes, user line types, the coordinate system's rotation, pen colours and
// raster fill patterns. IN brings all of it back to the values below.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace penscope {

// Pens 0..255 can have their own width and colour (NP goes up to 256 pens).
inline constexpr int kHpgl2Pens = 256;

// LA's kinds of line end and join, with HP-GL/2's numbers.
enum class LineEnd : int16_t { butt = 1, square = 2, triangular = 3, round = 4 };
enum class LineJoin : int16_t { mitre = 1, mitre_bevel = 2, triangular = 3, round = 4, bevel = 5, none = 6 };

struct LineAttributes {
  LineEnd end = LineEnd::butt;
  LineJoin join = LineJoin::mitre;
  double mitre_limit = 5.0;  // mitre length / line width
};

// A dash pattern of UL: pen-down and pen-up stretches in per cent of the pattern length.
struct UserLineType {
  int16_t count = 0;  // 0: the built-in pattern of this type
  double gaps[20] = {};
};

// A pattern of RF: one pen number per pixel, rows from the top.
struct RasterPattern {
  int16_t width = 0, height = 0;  // 0: solid
  std::vector<uint8_t> pens;
};

struct PenColour {
  bool set = false;  // false: the pen keeps the plotter's own colour
  double red = 0, green = 0, blue = 0;  // 0..255
  int16_t colour = 0;  // the nearest colour of the screen's palette
};

// CR's black and white references for each primary.
struct ColourRange {
  double black[3] = {0, 0, 0};
  double white[3] = {255, 255, 255};
};

// Where the bytes of a job go: HP-GL/2 instructions, PCL (escape sequences and text, none
// of it drawn), PJL job-control lines, or a language penscope does not read, passed over
// up to the next job. `start` is the file's first bytes, which tell.
enum class JobContext : int8_t { start, hpgl2, pcl, pjl, foreign };
// What ends a page: in a PCL job a form feed, a reset or the job's end, and BP and PG end
// none; in a stand-alone HP-GL/2 job PG (and BP after a drawing) as on a plotter.
enum class JobKind : int8_t { undecided, pcl, stand_alone };

struct JobFraming {
  JobContext context = JobContext::start;
  JobKind kind = JobKind::undecided;
};

struct Hpgl2State {
  JobFraming job;

  // DT's mode: the terminator is drawn as the label's last character (mode 0).
  bool terminator_drawn = false;
  // BL's label, which PB draws.
  std::string label_buffer;

  // Polygon mode (PM): the buffer itself is the kernel's.
  bool polygon_mode = false;

  // Pen widths (PW, WU): millimetres, or per cent of the P1-P2 diagonal after WU1.
  bool width_relative = false;
  std::array<double, kHpgl2Pens> pen_width{};
  int16_t pen = -1;  // the pen SP chose, 0..255, whatever colour it draws in; -1 before SP

  LineAttributes line_attributes;
  std::array<UserLineType, 8> user_line_types;  // UL 1..8

  // RO: 0, 90, 180 or 270 degrees counterclockwise.
  int16_t rotation = 0;

  // NP, PC, CR.
  int16_t pen_count = 256;
  std::array<PenColour, kHpgl2Pens> pen_colours;
  // The colours the plotter itself gave the selected pen (kernel and fill colour), which
  // it takes again when its PC colour is taken back.
  int16_t own_colour = 1, own_selected_colour = 0;
  ColourRange colour_range;

  // RF 1..8, which FT 11 fills with.
  std::array<RasterPattern, 8> raster_patterns;
};

}  // namespace penscope
