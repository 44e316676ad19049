// The graphics kernel: world units -> normalised units (220 x 160) -> pixels, the current
// point, clipping, the dash walk and the Bresenham line drawer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "core/hpgl2_state.h"
#include "gfx/device.h"
#include "gfx/observer.h"
#include "gfx/shapes.h"
#include "gfx/stroke_font.h"
#include "gfx/pixel_walk.h"
#include "platform/surface.h"

namespace penscope {

// The text part of the kernel: how labels are shaped and placed.
struct TextState {
  double glyph_scale = 0;      // normalised units per font unit; sign applies to y only
  double width_factor = 0;     // horizontal stretch; negative mirrors the run
  double slant_tan = 0;
  double text_direction = 0, text_dir_cos = 1, text_dir_sin = 0;  // radians
  double char_rotation = 0, char_rot_cos = 1, char_rot_sin = 0;   // radians
  double glyph_cos = 1, glyph_sin = 0;  // of text_direction + char_rotation
  double extra_char_space = 0;  // fraction of the advance
  double extra_line_space = 0;  // fraction of the line pitch
  int16_t text_origin = 1;      // 1..9
  int16_t transparent_data = 0;
  double char_advance = 0;
  int16_t size_mode = 0;        // 0 default units, 1 normalised units, 2 world y units
};

// The longest dash pattern: a user line type's 20 stretches.
inline constexpr int kMaxDashes = 20;
// Past the built-in styles 1..10: the dashes of a user line type (HP-GL/2's UL), which
// span kUserPatternLength default units at pattern scale 1.
inline constexpr int16_t kUserLineStyle = 11;
inline constexpr double kUserPatternLength = 5.0;

struct GraphicsState {
  static constexpr double ndc_x_max = 220.0;
  static constexpr double ndc_y_max = 160.0;

  // Device, set by gfx_init.
  uint16_t device_x_max = 0, device_y_max = 0;
  double pixels_per_ndc_x = 0, pixels_per_ndc_y = 0;  // the screen's own mapping
  DeviceTransform device;  // the mapping drawn through (gfx_set_device)
  int16_t max_colour = 0;
  uint8_t bios_mode = 0;

  // Plot area and default units.
  Rect plot_area;
  double default_scale = 0;

  // User mapping, kept while default units are active.
  Rect viewport;
  double user_window_x_min = 0, user_window_y_min = 0;
  double user_scale_x = 0, user_scale_y = 0;

  // Active mapping: X = (x - window_x_min) * scale_x + origin_x, likewise Y.
  int16_t user_units = 0;
  double window_x_min = 0, window_y_min = 0;
  double scale_x = 0, scale_y = 0;
  double origin_x = 0, origin_y = 0;

  // Clipping.
  Rect clip_rect;
  int16_t clip_enabled = 0;
  Rect active_clip;

  // Frame rotation: the identity, except while HP-GL/2's RO turns the frame by
  // frame_turn quarter turns counterclockwise (gfx_set_window_turned).
  double rotation_centre_x = 0, rotation_centre_y = 0;
  double rotation_cos = 1, rotation_sin = 0;
  int16_t frame_turn = 0;

  int16_t angles_in_degrees = 0;

  // Current and reference point, normalised units, before rotation.
  double current_x = 0, current_y = 0;
  double reference_x = 0, reference_y = 0;
  int16_t kernel_pen_down = 0;
  int16_t colour = 0;
  int16_t pen = 0;  // the pen selected, as an observer sees it

  // Line style.
  int16_t line_style = 1;
  int16_t dash_count = 0;
  int16_t dash_x[kMaxDashes] = {};
  int16_t dash_y[kMaxDashes] = {};
  double dash_scale = 1.0;

  TextState text;
};

// ---- HP-GL/2 drawing, used only with --hpgl2 ----

// The pen that draws lines wider than a pixel: an ellipse in normalised units (round on the
// paper, whose plotter units the two scales differ in), and how lines end and join.
struct StrokePen {
  bool active = false;  // off: every line is the one-pixel line
  double radius_x = 0, radius_y = 0;  // half the pen width, normalised units
  LineAttributes attributes;
};


// The polygon buffer of polygon mode. While `recording`, the kernel puts the moves and
// draws it is given into it instead of drawing them.
struct PolygonBuffer {
  static constexpr size_t kMaxVertices = size_t{1} << 22;  // beyond: dropped

  std::vector<PolygonVertex> vertices;
  bool recording = false;
  bool record_moves = true;     // gfx_move adds a pen-up vertex
  bool draws_pen_down = true;   // the pen flag a recorded draw gets
  bool ring_pending = false;    // the next point begins a subpolygon
  size_t ring_start = 0;        // index of the current subpolygon's first vertex

  void clear() {
    vertices.clear();
    ring_pending = false;
    ring_start = 0;
  }
  // A point reached with the pen up or down; the first after ring_pending starts a ring.
  void add(double x, double y, bool pen_down) {
    if (vertices.size() >= kMaxVertices) return;
    if (ring_pending || vertices.empty()) {
      ring_pending = false;
      ring_start = vertices.size();
      vertices.push_back({x, y, kVertexStartsRing});
      return;
    }
    vertices.push_back({x, y, static_cast<uint8_t>(pen_down ? kVertexPenDown : 0)});
  }
};



// Scratch space of the scanline fill, kept between fills so that filling allocates only
// when a polygon is larger than any before it.
struct FillScratch {
  struct Edge {
    double x_low, y_low, slope;  // from the lower end: x = x_low + (row - y_low) * slope
    int first_row, end_row;      // rows first_row <= r < end_row
    int winding;
  };
  struct Crossing {
    int column;
    int winding;
  };
  std::vector<Edge> edges;
  std::vector<Edge> sorted;
  std::vector<int> row_start;  // bucket of edges by first row
  std::vector<int> active;
  std::vector<Crossing> crossings;
  std::vector<int> delta;
  std::vector<PixelPoint> points;
  std::vector<size_t> ring_ends;
};

// The end of the last wide line, whose cap waits: the next line may join it instead.
struct PendingCap {
  bool waiting = false;
  PixelPoint end;
  double ux = 0, uy = 0;        // its direction, in pen units (the pen a unit circle)
  double radius_x = 0, radius_y = 0;  // pixels
  int16_t colour = 0;
  LineAttributes attributes;
};

// What a fill paints its pixels with, as far as painting again can tell: two fills of the
// same pixels with equal keys leave the same bytes.
struct PaintKey {
  FillPaint::Kind kind = FillPaint::Kind::solid;
  uint8_t ink = 0;
  int level = 0;
  uint64_t pattern = 0;  // the pattern's size and cells, hashed
  int anchor_column = 0, anchor_row = 0;
  bool operator==(const PaintKey&) const = default;
};

// Painting is plain stores, so painting the same thing again changes nothing. Since the last
// write it cannot vouch for, the kernel remembers the fills it made in one paint (each by a
// hash of what it painted) and whether one of them covered the whole clip box: a fill that
// repeats one of them, or any fill in that paint once the box is covered, is skipped. A plot
// that repeats a page-sized fill, or draws with a pen wider than the paper, then costs one
// fill, not one per repetition.
struct RepaintMemo {
  static constexpr int kOps = 16;
  bool valid = false;
  PaintKey key;
  int solid_ink = -1;  // key.ink for a solid key, else -1: a write in this ink keeps the memo
  const Surface* surface = nullptr;
  uint64_t surface_resets = 0;
  int left = 0, right = 0, bottom = 0, top = 0;  // the clip box the fills were clipped to
  bool covers_box = false;
  uint64_t ops[kOps] = {};
  int count = 0, next = 0;
  uint64_t generation = 0;  // changes whenever the memo starts afresh
};

// A primitive recorded while a batch gathers them (gfx_begin_batch): a one-pixel line of
// dev_line (x1, y1, x2, y2), a convex piece of a wide line (count corners, x and y in turn)
// or an ellipse (centre x, y, radii x, y).
struct BatchItem {
  enum class Kind : uint8_t { line, convex, ellipse };
  // Only the values an item uses are written: a batch may record a million of them.
  BatchItem(Kind kind, int16_t colour, int count) : kind(kind), colour(colour), count(count) {}
  int values() const { return kind == Kind::convex ? 2 * count : 4; }
  Kind kind;
  int16_t colour;
  int count;
  double v[16];
};

// Degrees to radians as the kernel applies them (1 / 57.2958, a little under pi / 180).
inline constexpr double kDegreesToRadians = 0.017453286279273523;

// What a caller of Kernel::convex_spans knows to be painted already: nothing.
struct NothingCovered {
  static constexpr int block_rows = 0;
  bool operator()(int, int, int, int) const { return false; }
};

class Kernel {
 public:
  explicit Kernel(const StrokeFont& builtin_font) : builtin_font(&builtin_font) {}

  GraphicsState g;
  const StrokeFont* builtin_font;  // the font labels are drawn with
  Surface* surface = nullptr;  // the screen dev_line writes to; set by gfx_init
  // A line was asked for with a lowered pen in a visible colour, whether or not any of it
  // reached the screen: tells a plot drawn off the paper from one that draws nothing.
  bool drew = false;
  // Lines, pieces and fill rows painted or gathered so far: a reading offers the screen to
  // its sink after much drawing as well as after many instructions, so that a short plot
  // slow to draw still shows how it goes.
  uint64_t drawing_done = 0;
  // How much of the lines asked for the clip rectangle cut away: their length in pixels
  // (the larger of the two sides), as they would have reached the screen. What a window the
  // plot chose itself (IW) cuts away is not counted: the plot meant to leave it out. Added
  // to on the clipping path only; a line wholly inside costs nothing.
  double clipped_away = 0;
  bool clip_is_plots_window = false;

  // Sees every line a draw operation asks for, in normalised units before rotation and
  // clipping, whether or not it reaches the screen. Tests record with it; the program leaves
  // it unset, and it is looked at once per line, never per pixel.
  using LineHook = void (*)(void* context, double x1, double y1, double x2, double y2);
  LineHook line_hook = nullptr;
  void* line_hook_context = nullptr;

  // What sees the lines and areas drawn (observer.h), or null. With `raster` false the
  // kernel draws nothing itself: the observer measures, or writes vectors.
  void gfx_set_observer(DrawingObserver* observer, bool raster = true);
  // The page is shown (or the plot ends): the observer's page ends, and the next begins
  // with what is drawn after.
  void gfx_end_page();

  // HP-GL/2 (only with --hpgl2): the wide pen and the polygon buffer.
  StrokePen stroke_pen;
  PolygonBuffer polygon;

  // Window, viewport and device transform.
  void gfx_set_plot_area(double x_min, double x_max, double y_min, double y_max);
  void gfx_set_window(double x_min, double x_max, double y_min, double y_max);
  // gfx_set_window with the window shown turned by quarter_turns counterclockwise on the
  // viewport: its x range runs up the viewport after one quarter turn, and so on.
  void gfx_set_window_turned(double x_min, double x_max, double y_min, double y_max, int quarter_turns);
  void gfx_set_clip(double x_min, double x_max, double y_min, double y_max);
  void gfx_use_default_units();
  void gfx_use_user_units();
  void gfx_move(double x, double y);
  // Current point in active world units; 0 outside the plot area, 1 outside the clip
  // rectangle, 2 inside both.
  int16_t gfx_where(double& x, double& y) const;
  // Returns 0, or -1 (and 0, 0) when a coordinate is beyond +-32767 pixels.
  int16_t gfx_world_to_pixel(double x, double y, int16_t& column, int16_t& row) const;
  void gfx_use_degrees();
  void gfx_pen_up();

  // Lines.
  void gfx_draw(double x, double y);
  void gfx_draw_rel(double dx, double dy);
  // gfx_draw_rel for each of `count` displacements that next(dx, dy) makes in turn, drawn
  // as one path (an arc's chords).
  template <class Next>
  void gfx_draw_rel_each(int count, Next&& next);
  void gfx_move_rel(double dx, double dy);
  void gfx_move_by(double dx, double dy);
  void gfx_line_ndc(double x1, double y1, double x2, double y2);
  // The strokes of a path that starts at its first point: the same pixels as gfx_line_ndc
  // for each stroke in turn, with the tests and conversions made once for the whole path
  // where they can be (glyphs and arcs are many short lines).
  void gfx_path_ndc(const PathPoint* points, int count);
  // y counts upward from the bottom row.
  void dev_line(int x1, int y1, int x2, int y2, int16_t colour);

  void gfx_set_line_style(int type, double length);
  // A style of user_line_types' dash row: elements in per cent of the pattern, which
  // spans 5 default units at scale 1 as the built-in ones do.
  void gfx_set_user_line_style(const UserLineType& row, double length);
  void gfx_set_color(int colour);
  void gfx_set_pen(int pen) { g.pen = static_cast<int16_t>(pen); }

  // Text state.
  void gfx_set_char_size(double height, double width_ratio, double slant);
  void gfx_set_char_spacing(double chars, double lines);
  void gfx_set_text_direction(double angle);
  void gfx_set_char_rotation(double angle);
  void gfx_set_size_mode(int mode);
  void gfx_set_text_origin(int n);
  void gfx_set_transparent(int flag);

  // Fills the rings of `vertices` (a ring starts at each kVertexStartsRing, and is closed)
  // in normalised units after the frame turn: exactly the pixels whose centres lie inside,
  // within the clip rectangle.
  void gfx_fill_polygon(const PolygonVertex* vertices, size_t count, FillRule rule, const FillPaint& paint);
  // The cap of the last wide line, if it still waits for a line to join: drawn now.
  void gfx_finish_strokes();
  // Between these, the one-pixel lines and the pieces of wide lines are gathered and painted
  // together at the end, unless the surface already holds them all (see RepaintMemo). Around
  // a pass of hatch lines, whose thousands of lines a plot may ask for again and again.
  // Nothing else is drawn in between; a batch inside a batch joins it.
  void gfx_begin_batch();
  void gfx_end_batch();
  // A line in normalised units after the turn, drawn with the pen: one pixel wide, or as
  // wide as the stroke pen with its ends and joins.
  void gfx_stroke_ndc(double x1, double y1, double x2, double y2);
  // The next wide line joins the line from (x1, y1) to (x2, y2) as if that had just been
  // drawn (it is drawn later: a closed outline joins its last edge to its first).
  void gfx_stroke_continue(double x1, double y1, double x2, double y2);
  // Forgets the cap that waits (its corner was joined already).
  void gfx_stroke_drop_cap() { pending_cap_.waiting = false; }
  // Pixels (y upward) of a normalised point, with pixel centres on whole numbers.
  PixelPoint ndc_to_pixel(double x, double y) const {
    return {g.device.pixels_per_ndc_x * x + g.device.pixel_x_at_zero,
            g.device.pixels_per_ndc_y * y + g.device.pixel_y_at_zero};
  }

  // World point -> normalised point through the active mapping, then turned about the
  // rotation centre.
  void world_to_ndc(double x, double y, double& nx, double& ny) const {
    nx = (x - g.window_x_min) * g.scale_x + g.origin_x;
    ny = (y - g.window_y_min) * g.scale_y + g.origin_y;
  }
  bool rotates() const {
    return !(g.rotation_sin == 0 && g.rotation_cos == 1 && g.rotation_centre_x == 0 && g.rotation_centre_y == 0);
  }
  void rotate(double& x, double& y) const {
    // No turn about the origin, as every window and plot-area change leaves it: the formula
    // below gives back the point itself (a non-finite point stays non-finite).
    if (!rotates()) return;
    const double dx = x - g.rotation_centre_x, dy = y - g.rotation_centre_y;
    x = g.rotation_centre_x + dx * g.rotation_cos - dy * g.rotation_sin;
    y = g.rotation_centre_y + dx * g.rotation_sin + dy * g.rotation_cos;
  }
  // The inverse of rotate.
  void unrotate(double& x, double& y) const {
    const double dx = x - g.rotation_centre_x, dy = y - g.rotation_centre_y;
    x = g.rotation_centre_x + dx * g.rotation_cos + dy * g.rotation_sin;
    y = g.rotation_centre_y - dx * g.rotation_sin + dy * g.rotation_cos;
  }

  // The device transform and the limits that clip (device.cpp); coord's set_device
  // chooses them. The screen's own transform, as gfx_init sets it with the plotter's limits.
  void gfx_set_device(const DeviceTransform& device, ClipLimits limits);
  DeviceTransform screen_device() const { return {g.pixels_per_ndc_x, g.pixels_per_ndc_y, 0, 0}; }
  const DeviceTransform& device() const { return g.device; }
  ClipLimits clip_limits() const { return clip_limits_; }
  // Under window-only limits: the window the plot set, in world units through the active
  // mapping (not bounded by the plot area), or none. Under the plotter's, gfx_set_clip.
  void gfx_set_window_clip(double x_min, double x_max, double y_min, double y_max);
  void gfx_clear_window_clip();
  // A solid rectangle of world corners in `colour` (pen 0 paints the background), its rows
  // within the pixel box given (rows counted upward).
  void gfx_fill_rect(double x0, double y0, double x1, double y1, int16_t colour, int left, int right, int bottom,
                     int top);

 private:
  static constexpr double kLongestCountedLine = 1e9;  // pixels; clipped_away stays finite
  double pixel_length(double x1, double y1, double x2, double y2) const;
  // World displacement -> normalised displacement; held apart from the state so that a loop
  // of displacements keeps it in registers.
  struct DisplacementRule {
    double scale_x, scale_y;

    [[gnu::always_inline]] void apply(double dx, double dy, double& e, double& f) const {
      const double u = scale_x * dx, v = scale_y * dy;
      // Displacements have always been turned by a direction of 0 (cosine 1, sine 0), and
      // that turn makes a point with one non-finite part NaN in both: the zero products
      // keep it so.
      e = u - v * 0.0;
      f = u * 0.0 + v;
    }
  };
  DisplacementRule displacement_rule() const { return {g.scale_x, g.scale_y}; }
  [[gnu::always_inline]] void displacement(double dx, double dy, double& e, double& f) const {
    displacement_rule().apply(dx, dy, e, f);
  }
  // Line from the current point to the normalised point (x, y), which becomes current.
  void draw_to_ndc(double x, double y);
  // Solid, end-point or dashed output of a clipped line in pixels, y counted upward.
  void styled_line(int px1, int py1, int px2, int py2) {
    if (g.line_style == 1)
      dev_line(px1, py1, px2, py2, g.colour);
    else
      patterned_line(px1, py1, px2, py2);
  }
  void patterned_line(int px1, int py1, int px2, int py2);
  // gfx_line_ndc after the observer: clipped, converted to pixels and drawn.
  void raster_line(double x1, double y1, double x2, double y2);
  // The observer's calls (observer.cpp), once per line or area, never inlined into the
  // drawing paths that test for an observer.
  [[gnu::noinline]] void observe_line(double x1, double y1, double x2, double y2, bool wide);
  [[gnu::noinline]] void observe_area(const PolygonVertex* vertices, size_t count, FillRule rule,
                                      const FillPaint& paint);
  [[gnu::noinline]] void observe_rect(double x0, double y0, double x1, double y1, int16_t colour);
  void open_page();
  // Solid one-pixel strokes between points inside the clip rectangle, walked straight
  // into the surface's memory: the pixels gfx_line_ndc gives them, without its tests.
  struct DirectWalk {
    Rect clip;
    double kx, ky;  // pixels per normalised unit
    double bx, by;  // the pixel of the normalised origin
    uint8_t* data;
    ptrdiff_t stride;
    int bottom;  // the row of y = 0
    uint8_t value;
    const int32_t* short_steps;  // the step tables' offsets
    const int32_t* medium_steps;

    // A walk of nothing: no point lies inside its clip rectangle, whose bounds are NaN.
    static DirectWalk none() {
      constexpr double nan = std::numeric_limits<double>::quiet_NaN();
      return {{nan, nan, nan, nan}, 0, 0, 0, 0, nullptr, 0, 0, 0, nullptr, nullptr};
    }
    // The pixel of a point inside the clip rectangle, where plain truncation serves.
    int column(double x) const { return static_cast<int>(kx * x + bx + 0.5); }
    int row(double y) const { return static_cast<int>(ky * y + by + 0.5); }
    uint8_t* at(int x, int y) const { return data + static_cast<ptrdiff_t>(bottom - y) * stride + x; }
    // The stroke of dx, dy from the pixel at p; returns its last pixel's address. A short
    // stroke is stored from a table, with no loop of a length or a slope test for the
    // processor to guess.
    [[gnu::always_inline]] uint8_t* stroke(uint8_t* p, int dx, int dy) const {
      if (ShortSteps::holds(dx, dy)) {
        const int32_t* offsets = short_steps + ShortSteps::place(dx, dy);
#pragma GCC unroll 9
        for (int n = 0; n < ShortSteps::kStores; ++n) p[offsets[n]] = value;
        return p + offsets[ShortSteps::kStores - 1];
      }
      if (MediumSteps::holds(dx, dy)) {
        const int32_t* offsets = medium_steps + MediumSteps::place(dx, dy);
#pragma GCC unroll 17
        for (int n = 0; n < MediumSteps::kStores; ++n) p[offsets[n]] = value;
        return p + offsets[MediumSteps::kStores - 1];
      }
      walk_long_stroke(p, WalkStep::of(dx, dy, stride), value);
      return p + dx - static_cast<ptrdiff_t>(dy) * stride;
    }
  };
  // Whether solid strokes inside the clip rectangle (cut to the screen where lines may pass
  // its edge) may be walked directly now: one-pixel solid lines, pen down and inking, with
  // a clip rectangle whose pixels fit 16 bits and lie on the surface.
  bool direct_walk(DirectWalk& walk);
  // The strokes of a path whose points all lie inside the clip rectangle, for
  // gfx_path_ndc's solid lines.
  void walk_inside_path(const DirectWalk& walk, const PathPoint* points, int count);
  // The dash lengths in pixels from dash_ndc, at the device transform's scale.
  void convert_dashes();
  double dash_ndc[kMaxDashes] = {};  // the style's dash and gap lengths in normalised units
  double dash_lengths_[kMaxDashes] = {};  // and with the pattern's length applied, as observers see them
  // Dashed output of a clipped line in pixels, y counted upward: each dash and tick goes
  // to `dash`, as one-pixel lines or as wide ones.
  template <class Dash>
  void dash_walk(int px1, int py1, int px2, int py2, Dash&& dash);

  void set_turned_clip(double x_min, double x_max, double y_min, double y_max);
  // A world rectangle through the turned frame, each side where the turn puts it.
  Rect turned_rect(double x_min, double x_max, double y_min, double y_max) const;
  // The drawing clip from the plotter's limits; under window-only limits the window alone
  // clips, and this changes nothing.
  void plotter_clip(const Rect& clip) {
    if (clip_limits_ != ClipLimits::plotter) return;
    g.active_clip = clip;
    if (guarded_) set_guarded_clip();
  }
  void set_guarded_clip();

  ClipLimits clip_limits_ = ClipLimits::plotter;
  // Under window-only limits, or a transform other than the screen's own, lines may reach
  // beyond the screen: they are cut at its pixel centres too (screen_, normalised units),
  // which keeps their pixels within 16 bits however far the page is zoomed. guarded_clip_ is the drawing clip within the screen:
  // a line inside it is cut by neither.
  bool guarded_ = false;
  Rect screen_, guarded_clip_;
  DrawingObserver* observer_ = nullptr;
  bool raster_ = true;
  bool page_open_ = false;

  // Wide lines (wide_lines.cpp).
  bool pen_is_wide(double& radius_x, double& radius_y) const;
  void wide_line(PixelPoint from, PixelPoint to, double rx, double ry, bool joins);
  void wide_cap(const PendingCap& cap, PixelPoint at, double ux, double uy);
  void wide_footprint(PixelPoint at, double rx, double ry);
  void wide_join(const PendingCap& before, double ux, double uy);
  // A convex polygon given in pen units (x / rx, y / ry).
  void fill_pen_polygon(const double* u, int count, double rx, double ry, int16_t colour);
  void fill_ellipse(PixelPoint centre, double rx, double ry, int16_t colour);

  // The scanline fill (scanline_fill.cpp): rings of pixel points, closed.
  void fill_pixel_rings(const PixelPoint* points, const size_t* ring_ends, size_t rings, FillRule rule,
                        const FillPaint& paint);
  void paint_span(int row, int first, int last, const FillPaint& paint);
  // A convex polygon of up to 8 corners in one colour: the wide lines' pieces.
  void fill_convex(const PixelPoint* points, int count, int16_t colour);
  // The spans (row, first, last) of such a polygon, and of an ellipse, within the box given
  // (convex_spans.h); a caller that knows pixels painted already may pass them over.
  template <class Span, class Covered = NothingCovered>
  static void convex_spans(const PixelPoint* points, int count, int left, int right, int bottom, int top, Span&& span,
                           Covered&& covered = Covered{});
  template <class Span, class Covered = NothingCovered>
  static void ellipse_spans(PixelPoint centre, double rx, double ry, int left, int right, int bottom, int top,
                            Span&& span, Covered&& covered = Covered{});
  static void solid_span(uint8_t* row, int first, int last, uint8_t ink) {
    // Spans of a wide line are mostly a few to a few dozen pixels: a few overlapping stores
    // cost less than a call (and a loop of stores would be made into one).
    uint8_t* p = row + first;
    const size_t n = static_cast<size_t>(last - first + 1);
    const uint64_t word = 0x0101010101010101ull * ink;
    if (n >= 8 && n <= 32) {
      std::memcpy(p, &word, 8);
      std::memcpy(p + n - 8, &word, 8);
      if (n > 16) {
        std::memcpy(p + 8, &word, 8);
        std::memcpy(p + n - 16, &word, 8);
      }
    } else if (n >= 4 && n < 8) {
      std::memcpy(p, &word, 4);
      std::memcpy(p + n - 4, &word, 4);
    } else if (n < 4) {
      p[0] = ink;
      p[n / 2] = ink;
      p[n - 1] = ink;
    } else {
      std::memset(p, ink, n);
    }
  }
  // The pixel box lines may reach: the clip rectangle in pixels, within the surface.
  bool pixel_clip_box(int& left, int& right, int& bottom, int& top) const;

  // Repainting (repaint.cpp).
  // Whether a fill of `key` with hash `op` in the clip box given changes nothing on the surface.
  // `within_box`: the fill paints nothing outside the box, so a covered box holds it.
  bool repaint_skips(const PaintKey& key, uint64_t op, bool within_box, int left, int right, int bottom,
                     int top) const;
  // After a fill of `key` with hash `op` (0: none to remember) that painted every pixel of
  // the clip box given when `covered`.
  void note_fill(const PaintKey& key, uint64_t op, bool covered, int left, int right, int bottom, int top);
  // Any other write in `ink`: only a memo of solid fills in that ink stays true.
  void note_write(uint8_t ink) {
    if (ink != memo_.solid_ink) memo_.valid = false;
  }
  static int64_t box_area(int left, int right, int bottom, int top) {
    return static_cast<int64_t>(right - left + 1) * (top - bottom + 1);
  }
  static PaintKey paint_key(const FillPaint& paint);
  static PaintKey solid_key(int16_t colour) {
    PaintKey key;
    key.ink = colour >= 0 ? static_cast<uint8_t>(colour) : 0;
    return key;
  }
  static uint64_t fill_hash(const PixelPoint* points, const size_t* ring_ends, size_t rings, FillRule rule);
  // Records an item of `values` given in v (see BatchItem).
  void record_item(BatchItem::Kind kind, int16_t colour, int count, const double* v);
  // Paints the batch's items gathered so far, and forgets them.
  void flush_batch();
  void clear_batch();
  // Paints the items gathered so far, unless the same items were painted already.
  void paint_or_skip_batch();
  void paint_item(const BatchItem& item);
  // Paints the items of a batch in one colour, the pixels of overlapping pieces once.
  void paint_united();

  FillScratch fill_scratch_;
  RepaintMemo memo_;
  int batch_depth_ = 0;
  struct BatchTally {
    uint64_t hash;      // of the items so far
    int16_t colour;     // the first item's
    bool one_colour;    // every item's
    bool lines, pieces;  // whether it holds any of each
  };
  BatchTally batch_tally_{};
  std::vector<BatchItem> batch_;
  // The items of a one-colour batch by their hash, so that an item met again is recorded
  // once: hatch lines closer than a pixel give the same pieces many times over. A slot
  // holds an index into batch_ plus one, valid in the generation it was written in.
  struct BatchSlot {
    uint32_t generation = 0;
    uint32_t item = 0;
  };
  std::vector<BatchSlot> batch_slots_;
  // Dashed wide lines painted in the memo's present generation, by a hash of everything
  // their pixels follow from: a hatch with dashes far shorter than the pen gives thousands
  // of pieces a line, and repeating the hatch repeats all of them. A line that found no
  // slot is only drawn again.
  struct DashedLineSlot {
    uint64_t line = 0;
    uint64_t generation = 0;
  };
  std::vector<DashedLineSlot> dashed_lines_;
  uint64_t memo_generations_ = 0;
  struct DashedLineState {
    double rx, ry, default_scale, pixels_per_ndc_x, pixels_per_ndc_y;
    int16_t colour, line_style, dash_count;
    int16_t dash_x[kMaxDashes], dash_y[kMaxDashes];
    LineEnd end;
  };
  DashedLineState dashed_line_state_{};
  uint64_t dashed_line_state_hash_ = 0;
  // The ends in pixels, 16-bit.
  uint64_t dashed_line_hash(int px1, int py1, int px2, int py2, double rx, double ry);
  // Whether the dashed wide line with this hash is on the surface as it would draw it.
  bool dashed_line_drawn(uint64_t line) const;
  void note_dashed_line(uint64_t line);
  uint32_t batch_generation_ = 1;  // slots start in generation 0, free
  // Whether an item just like `item` with the values v is already in the batch.
  bool batch_holds(uint64_t item_hash, BatchItem::Kind kind, int16_t colour, int count, const double* v);
  // Whether the clip box is known to be covered in `colour` already, so that a piece of a
  // wide line in that colour would change nothing.
  bool box_covered_in(int16_t colour) const;
  std::vector<int> batch_run_first_, batch_run_last_;  // per row of the clip box
  // Per block of rows: columns every row's run holds, and how many runs changed since.
  std::vector<int> batch_block_first_, batch_block_last_;
  std::vector<uint8_t> batch_block_changes_;
  PendingCap pending_cap_;
  ShortSteps short_steps_;  // for the surface's width
  MediumSteps medium_steps_;
};

// A batch of the kernel's (gfx_begin_batch) for as long as it lives, when `worth` it: a
// batch costs its recording, which only a large drawing that may come again repays.
class BatchScope {
 public:
  explicit BatchScope(Kernel& k, bool worth = true) : k_(worth ? &k : nullptr) {
    if (k_) k_->gfx_begin_batch();
  }
  ~BatchScope() {
    if (k_) k_->gfx_end_batch();
  }
  BatchScope(const BatchScope&) = delete;
  BatchScope& operator=(const BatchScope&) = delete;

 private:
  Kernel* k_;
};
// Passes of fewer hatch lines, and solid fills of fewer pixels, are drawn as they come.
inline constexpr int kBatchedHatchLines = 64;
inline constexpr double kBatchedFillPixels = 65536;

template <class Next>
void Kernel::gfx_draw_rel_each(int count, Next&& next) {
  double dx, dy;
  if (line_hook || observer_ || polygon.recording || stroke_pen.active) {
    for (int i = 0; i < count; ++i) {
      next(dx, dy);
      gfx_draw_rel(dx, dy);
    }
    return;
  }
  g.kernel_pen_down = 1;
  const bool rotating = rotates();
  // Drawing reads neither the current nor the reference point: both stay in registers
  // until the end.
  const DisplacementRule rule = displacement_rule();
  const double reference_x = g.reference_x, reference_y = g.reference_y;
  double x = g.current_x, y = g.current_y;
  double from_x = x, from_y = y;  // the last point, turned
  if (rotating) rotate(from_x, from_y);
  // Where it can be, each point becomes a pixel once, as it is made, and the strokes go
  // straight to the step tables; a stroke with an end outside the clip rectangle is clipped
  // as a line of its own. Where it cannot, no point counts as inside: every stroke is such a
  // line. The walk is a copy no one else sees, so that the byte stores leave its fields in
  // registers.
  DirectWalk found;
  const bool direct = count > 0 && direct_walk(found);
  if (direct)
    note_write(found.value);
  else
    found = DirectWalk::none();
  const DirectWalk walk = found;
  bool from_inside = inside(walk.clip, from_x, from_y);
  int x1 = from_inside ? walk.column(from_x) : 0, y1 = from_inside ? walk.row(from_y) : 0;
  uint8_t* at = from_inside ? walk.at(x1, y1) : nullptr;  // the pixel at x1, y1
  for (int i = 0; i < count; ++i) {
    next(dx, dy);
    double e, f;
    rule.apply(dx, dy, e, f);
    x = reference_x + e;
    y = reference_y + f;
    double to_x = x, to_y = y;
    if (rotating) rotate(to_x, to_y);
    const bool to_inside = inside(walk.clip, to_x, to_y);
    if (to_inside) {
      const int x2 = walk.column(to_x), y2 = walk.row(to_y);
      if (from_inside) {
        at = walk.stroke(at, x2 - x1, y2 - y1);
      } else {
        gfx_line_ndc(from_x, from_y, to_x, to_y);
        at = walk.at(x2, y2);
      }
      x1 = x2;
      y1 = y2;
    } else {
      gfx_line_ndc(from_x, from_y, to_x, to_y);
    }
    from_x = to_x;
    from_y = to_y;
    from_inside = to_inside;
  }
  if (direct) drew = true;
  g.current_x = x;
  g.current_y = y;
}

}  // namespace penscope
