// The graphics kernel: world units -> normalised units (220 x 160) -> pixels, the current
// point, clipping, the dash walk and the Bresenham line drawer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/hpgl2_state.h"
#include "gfx/device.h"
#include "gfx/observer.h"
#include "gfx/shapes.h"
#include "gfx/state.h"
#include "gfx/stroke_font.h"
#include "platform/surface.h"

namespace penscope {


// The raster room's records (raster/raster.h), which only the kernel's own files see.
struct RasterRoom;
struct DirectWalk;
struct PendingCap;
struct PaintKey;
struct BatchItem;
enum class BatchKind : uint8_t;
struct NothingCovered;
struct WideDashes;
struct KernelTestAccess;

class Kernel {
 public:
  explicit Kernel(const StrokeFont& builtin_font);
  ~Kernel();
  Kernel(Kernel&&) noexcept;
  Kernel& operator=(Kernel&&) noexcept;

  // The kernel's state, to read; it changes only through the functions below.
  const GraphicsState& state() const { return g; }

  // The font labels are drawn with.
  const StrokeFont& builtin_font() const { return *builtin_font_; }
  Surface* surface = nullptr;  // the screen dev_line writes to; set by gfx_open
  // A line was asked for with a lowered pen in a visible colour, whether or not any of it
  // reached the screen: tells a plot drawn off the paper from one that draws nothing.
  bool drew() const { return drew_; }
  // A line passed over unseen by a caller (see gfx_unseen): the plot drew all the same.
  void gfx_note_drew() { drew_ = true; }
  // How much of the lines asked for the clip rectangle cut away: their length in pixels
  // (the larger of the two sides), as they would have reached the screen. What a window the
  // plot chose itself (IW) cuts away is not counted: the plot meant to leave it out. Added
  // to on the clipping path only; a line wholly inside costs nothing.
  double clipped_away() const { return clipped_away_; }
  // Whether the clip rectangle is a window the plot chose itself (coord says, as it
  // applies the input window).
  void gfx_set_clip_is_plots_window(bool plots_window) { clip_is_plots_window_ = plots_window; }
  // Whether clipped_away is wanted. A page drawn anew, whose first reading said what fell off
  // the paper, leaves it uncounted: a line that cannot reach the screen is then passed over
  // whether or not the limits cut it too.
  void gfx_count_clipped(bool count) { count_clipped_ = count; }
  // Lines, pieces and fill rows painted or gathered so far: a reading offers the screen to
  // its sink after much drawing as well as after many instructions, so that a short plot
  // slow to draw still shows how it goes.
  uint64_t drawing_done() const { return drawing_done_; }
  // Calls `hook` from within the drawing, even in the middle of one instruction, once
  // drawing_done has grown by `every` since the call (or since look_again).
  void watch_drawing(void (*hook)(void*), void* context, uint64_t every) {
    drawing_hook_ = hook;
    drawing_hook_context_ = context;
    drawing_look_every_ = every;
    look_again();
  }
  // The next call of the hook only after as much drawing again.
  void look_again() { drawing_look_at_ = drawing_hook_ ? drawing_done_ + drawing_look_every_ : UINT64_MAX; }

  // What sees the lines and areas drawn (observer.h), or null. With `raster` false the
  // kernel draws nothing itself: the observer measures, or writes vectors.
  void gfx_set_observer(DrawingObserver* observer, bool raster = true);
  // The page is shown (or the plot ends): the observer's page ends, and the next begins
  // with what is drawn after.
  void gfx_end_page();

  // HP-GL/2 (only with --hpgl2): the wide pen and the polygon buffer.
  StrokePen stroke_pen;
  PolygonBuffer polygon;

  // Opens the kernel on a screen of (x_max + 1) x (y_max + 1) pixels and `colours` colours
  // in its starting state: default units on the whole normalised space, solid lines in
  // colour 1, the pen up at the origin.
  void gfx_open(uint16_t x_max, uint16_t y_max, int16_t colours, uint8_t bios_mode, Surface& screen);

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
  // What draws in normalised units (labels, a polygon's edges, the frame turned under the
  // pen) moves the current and reference points and lowers the pen itself; these are
  // before the frame turn.
  void gfx_set_current_ndc(double x, double y) {
    g.current_x = x;
    g.current_y = y;
  }
  void gfx_set_reference_ndc(double x, double y) {
    g.reference_x = x;
    g.reference_y = y;
  }
  void gfx_set_pen_down(bool down) { g.kernel_pen_down = down ? 1 : 0; }

  // Lines.
  void gfx_draw(double x, double y);
  void gfx_draw_rel(double dx, double dy);
  // gfx_draw_rel for each of `count` displacements that next(dx, dy) makes in turn, drawn
  // as one path (an arc's chords).
  template <class Next>
  void gfx_draw_rel_each(int count, Next&& next);
  // gfx_draw_rel for each of `count` displacements (dx, dy in turn), drawn as one path.
  void gfx_draw_rel_path(const double* displacements, int count);
  // The chords of an arc about the reference point, drawn as one path: each chord's end is
  // the one before (dx, dy from the reference at first) turned by the angle whose cosine
  // and sine are c and s.
  void gfx_draw_arc_chords(int count, double dx, double dy, double c, double s);
  // Whether one-pixel lines within `box` (normalised units after the turn) would draw
  // nothing and cut nothing away that is counted, so that a caller may pass them over: on a
  // page zoomed in, a box wholly to one side of the screen, inside the plotter's limits
  // (unless clipped_away is not counted), with no observer.
  bool gfx_unseen(const Rect& box) const {
    if (!gfx_may_pass_over()) return false;
    const bool off = box.x_max < screen_.x_min || box.x_min > screen_.x_max || box.y_max < screen_.y_min ||
                     box.y_min > screen_.y_max;
    return off && (!count_clipped_ || (inside(g.active_clip, box.x_min, box.y_min) &&
                                      inside(g.active_clip, box.x_max, box.y_max)));
  }
  // Whether one-pixel lines within `box` (as for gfx_unseen) in the pen's colour would only
  // paint pixels that already hold it, on a page drawn anew (gfx_count_clipped off): the surface
  // is covered in that ink there, as a dense plot zoomed in leaves it (ink_cover.cpp).
  bool gfx_covered(const Rect& box);
  // Whether gfx_unseen may be true of any box now.
  bool gfx_may_pass_over() const { return guarded_ && !observer_; }
  // Whether `box` lies wholly on the screen, where nothing of it can be unseen.
  bool gfx_on_screen(const Rect& box) const {
    return inside(screen_, box.x_min, box.y_min) && inside(screen_, box.x_max, box.y_max);
  }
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
  // Sets only the style's number and returns the one before; its dashes stay as they
  // were (a label drawn solid for a while).
  int16_t gfx_swap_line_style(int16_t style) {
    const int16_t before = g.line_style;
    g.line_style = style;
    return before;
  }
  void gfx_set_pen(int pen) { g.pen = static_cast<int16_t>(pen); }

  // Text state.
  void gfx_set_char_size(double height, double width_ratio, double slant);
  void gfx_set_char_spacing(double chars, double lines);
  void gfx_set_text_direction(double angle);
  void gfx_set_char_rotation(double angle);
  void gfx_set_size_mode(int mode);
  void gfx_set_text_origin(int n);
  void gfx_set_transparent(int flag);
  // The advance from one character to the next, as the label drawn last worked it out.
  void gfx_set_char_advance(double advance) { g.text.char_advance = advance; }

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
  void gfx_stroke_drop_cap();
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
  // within the pixel box given (rows counted upward). The box is the caller's, not the
  // drawing clip: the solid fill keeps to the input window within P1-P2, in the pixels it
  // had when the window was last applied, where lines in default units are cut at the plot
  // area's edge instead. The two differ there, and pictures keep the difference.
  void gfx_fill_rect(double x0, double y0, double x1, double y1, int16_t colour, int left, int right, int bottom,
                     int top);

 private:
  friend struct KernelTestAccess;  // the tests' way to set up a state directly

  GraphicsState g;
  const StrokeFont* builtin_font_;
  bool drew_ = false;
  double clipped_away_ = 0;
  bool count_clipped_ = true;
  bool clip_is_plots_window_ = false;
  uint64_t drawing_done_ = 0;
  static constexpr double kLongestCountedLine = 1e9;  // pixels; clipped_away_ stays finite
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
  // The chords of gfx_draw_rel_path and gfx_draw_arc_chords, made by next(dx, dy) in turn.
  template <class Next>
  void draw_rel_chords(int count, Next&& next);
  // Whether a line lies wholly to one side of the screen within the plotter's limits (or
  // clipped_away is not counted): raster_line draws nothing of it.
  bool line_unseen(double x1, double y1, double x2, double y2) const {
    const Rect& s = screen_;
    const bool off = (x1 < s.x_min && x2 < s.x_min) || (x1 > s.x_max && x2 > s.x_max) ||
                     (y1 < s.y_min && y2 < s.y_min) || (y1 > s.y_max && y2 > s.y_max);
    return guarded_ && off && (!count_clipped_ || (inside(g.active_clip, x1, y1) && inside(g.active_clip, x2, y2)));
  }
  // Whether the chords gfx_draw_arc_chords would draw are all unseen (gfx_unseen) or
  // covered (gfx_covered).
  bool arc_unseen(int count, double dx, double dy, double c, double s);
  static constexpr int kMaxUnseenChords = 1 << 20;  // bounds the radius's growth by rounding
  // gfx_line_ndc after the observer: clipped, converted to pixels and drawn.
  void raster_line(double x1, double y1, double x2, double y2);
  // The observer's calls (observer.cpp), once per line or area, never inlined into the
  // drawing paths that test for an observer.
  [[gnu::noinline]] void observe_line(double x1, double y1, double x2, double y2, bool wide);
  [[gnu::noinline]] void observe_area(const PolygonVertex* vertices, size_t count, FillRule rule,
                                      const FillPaint& paint);
  [[gnu::noinline]] void observe_rect(double x0, double y0, double x1, double y1, int16_t colour);
  void open_page();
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
  // which keeps their pixels within 16 bits however far the page is zoomed. guarded_clip_
  // is the drawing clip within the screen: a line inside it is cut by neither.
  bool guarded_ = false;
  Rect screen_, guarded_clip_;
  DrawingObserver* observer_ = nullptr;
  bool raster_ = true;
  bool page_open_ = false;
  // The raster room's own state (raster/raster.h): scratch space, the repaint memo, the
  // batch, the cap that waits, the step tables.
  std::unique_ptr<RasterRoom> room_;

  // Counts drawing done (drawing_done_), calling the watcher's hook when it is due.
  void count_drawing(uint64_t amount) {
    drawing_done_ += amount;
    if (drawing_done_ >= drawing_look_at_) look_at_drawing();
  }
  void look_at_drawing() {
    drawing_look_at_ = UINT64_MAX;  // the hook, which may draw nothing, sets the next
    drawing_hook_(drawing_hook_context_);
  }
  void (*drawing_hook_)(void*) = nullptr;
  void* drawing_hook_context_ = nullptr;
  uint64_t drawing_look_every_ = 0;
  uint64_t drawing_look_at_ = UINT64_MAX;

  // Wide lines (wide_lines.cpp).
  bool pen_is_wide(double& radius_x, double& radius_y) const;
  void wide_line(PixelPoint from, PixelPoint to, double rx, double ry, bool joins);
  void wide_cap(const PendingCap& cap, PixelPoint at, double ux, double uy);
  void wide_footprint(PixelPoint at, double rx, double ry);
  void wide_join(const PendingCap& before, double ux, double uy);
  // A convex polygon given in pen units (x / rx, y / ry).
  void fill_pen_polygon(const double* u, int count, double rx, double ry, int16_t colour);
  void fill_ellipse(PixelPoint centre, double rx, double ry, int16_t colour);
  // Dashes of one wide line, in order along it (WideDashes), each drawn as a wide line.
  void wide_dashes(const WideDashes& dashes, int first, int end, double rx, double ry);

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
  void note_write(uint8_t ink);
  void note_fill_write();
  static int64_t box_area(int left, int right, int bottom, int top) {
    return static_cast<int64_t>(right - left + 1) * (top - bottom + 1);
  }
  static PaintKey paint_key(const FillPaint& paint);
  static uint64_t fill_hash(const PixelPoint* points, const size_t* ring_ends, size_t rings, FillRule rule);
  // Records an item of `values` given in v (see BatchItem).
  void record_item(BatchKind kind, int16_t colour, int count, const double* v);
  // Paints the batch's items gathered so far, and forgets them.
  void flush_batch();
  void clear_batch();
  // Paints the items gathered so far, unless the same items were painted already.
  void paint_or_skip_batch();
  void paint_item(const BatchItem& item);
  // Paints the items of a batch in one colour, the pixels of overlapping pieces once.
  void paint_united();
  // Dashed wide lines painted in the memo's present generation (RasterRoom::dashed_lines).
  // The ends in pixels, 16-bit.
  uint64_t dashed_line_hash(int px1, int py1, int px2, int py2, double rx, double ry);
  // Whether the dashed wide line with this hash is on the surface as it would draw it.
  bool dashed_line_drawn(uint64_t line) const;
  void note_dashed_line(uint64_t line);
  // Whether an item just like `item` with the values v is already in the batch.
  bool batch_holds(uint64_t item_hash, BatchKind kind, int16_t colour, int count, const double* v);
  // Whether the clip box is known to be covered in `colour` already, so that a piece of a
  // wide line in that colour would change nothing.
  bool box_covered_in(int16_t colour) const;
  // Whether every pixel of the convex polygon given (up to 8 corners) within the clip box is
  // known to hold `colour` already, so that anything inside it in that colour changes nothing.
  bool area_painted_in(const PixelPoint* points, int count, int16_t colour) const;
  // Whether RasterRoom::held_first and held_last are true of the surface for `colour` in the box.
  bool held_valid(int16_t colour, int left, int right, int bottom, int top) const;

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
// A dashed wide line whose pen is this many dash patterns wide is drawn in runs of dashes,
// a run passed over where its reach is painted already.
inline constexpr int kDashesPerPenForRuns = 4;
inline constexpr double kBatchedFillPixels = 65536;

template <class Next>
void Kernel::gfx_draw_rel_each(int count, Next&& next) {
  // In chunks, each drawn as one path; none at all still lowers the pen.
  constexpr int kChunk = 256;
  double displacements[2 * kChunk];
  do {
    const int n = count < kChunk ? count : kChunk;
    for (int i = 0; i < n; ++i) next(displacements[2 * i], displacements[2 * i + 1]);
    gfx_draw_rel_path(displacements, n);
    count -= n;
  } while (count > 0);
}

}  // namespace penscope
