// The built-in stroke font "standard".
//
// Each glyph is one row: its character code and its path, a list of vertices separated by
// spaces. A vertex is written "Mx,y" (pen up: move to x,y) or "Lx,y" (pen down:
// stroke from the previous vertex to x,y), in font units on the cell grid: x 0..8 to the
// right, y 0..13 upward, baseline y = 4, capitals and digits up to 12, lower case x-height
// 9, descenders down to 1. The rows are decoded at compile time into the parallel vertex
// and flag lists the renderer walks: M gives flag 0x00, L gives 0x01, and the last vertex of
// a row gets bit 7 as well (0xFE after M, 0xFF after L). A row "L0,0" is therefore the
// undefined glyph, a lone vertex whose first flag is 0xFF.
//
// Codes 1..31 show the control code's two-letter name: the first letter small in the upper
// left of the cell (x 1..5, y 8..12), the second in the lower right (x 5..8, y 3..8); two
// spaces part the letters in their rows.

#include <array>
#include <cstddef>
#include <cstdint>

#include "labels/labels.h"

namespace penscope {
namespace {

struct GlyphRow {
  int code;
  const char* path;
};

constexpr GlyphRow kGlyphRows[] = {
    {  0, "L0,0"},  // undefined
    {  1, "M4,12 L2,12 L1,11 L2,10 L3,10 L4,9 L3,8 L1,8  M5,8 L5,3 M8,8 L8,3 M5,6 L8,6"},  // SH
    {  2, "M4,12 L2,12 L1,11 L2,10 L3,10 L4,9 L3,8 L1,8  M5,8 L8,3 M5,3 L8,8"},  // SX
    {  3, "M4,12 L1,12 L1,8 L4,8 M1,10 L3,10  M5,8 L8,3 M5,3 L8,8"},  // EX
    {  4, "M4,12 L1,12 L1,8 L4,8 M1,10 L3,10  M5,8 L7,8 M6,8 L6,3"},  // ET
    {  5, "M4,12 L1,12 L1,8 L4,8 M1,10 L3,10  M6,3 L5,4 L5,7 L6,8 L7,8 L8,7 L8,4 L7,3 L6,3 M6,5 L8,3"},  // EQ
    {  6, "M1,8 L1,11 L2,12 L3,12 L4,11 L4,8 M1,10 L4,10  M5,8 L5,3 M8,8 L5,5 M6,6 L8,3"},  // AK
    {  7, "M1,8 L1,12 L3,12 L4,11 L3,10 L1,10 M3,10 L4,9 L3,8 L1,8  M5,8 L5,3 L8,3"},  // BL
    {  8, "M1,8 L1,12 L3,12 L4,11 L3,10 L1,10 M3,10 L4,9 L3,8 L1,8  M8,8 L6,8 L5,7 L6,6 L7,6 L8,5 L8,4 L7,3 L5,3"},  // BS
    {  9, "M1,12 L1,8 M4,12 L4,8 M1,10 L4,10  M5,8 L7,8 M6,8 L6,3"},  // HT
    { 10, "M1,12 L1,8 L4,8  M8,8 L5,8 L5,3 M5,5 L7,5"},  // LF
    { 11, "M1,12 L3,8 L5,12  M5,8 L7,8 M6,8 L6,3"},  // VT
    { 12, "M4,12 L1,12 L1,8 M1,10 L3,10  M8,8 L5,8 L5,3 M5,5 L7,5"},  // FF
    { 13, "M4,11 L3,12 L2,12 L1,11 L1,9 L2,8 L3,8 L4,9  M5,3 L5,8 L7,8 L8,7 L8,6 L7,5 L5,5 M6,5 L8,3"},  // CR
    { 14, "M4,12 L2,12 L1,11 L2,10 L3,10 L4,9 L3,8 L1,8  M6,3 L5,4 L5,7 L6,8 L7,8 L8,7 L8,4 L7,3 L6,3"},  // SO
    { 15, "M4,12 L2,12 L1,11 L2,10 L3,10 L4,9 L3,8 L1,8  M5,8 L7,8 M6,8 L6,3 M5,3 L7,3"},  // SI
    { 16, "M1,8 L1,12 L3,12 L4,11 L4,9 L3,8 L1,8  M5,8 L5,3 L8,3"},  // DL
    { 17, "M1,8 L1,12 L3,12 L4,11 L4,9 L3,8 L1,8  M5,7 L6,8 L6,3 M5,3 L7,3"},  // D1
    { 18, "M1,8 L1,12 L3,12 L4,11 L4,9 L3,8 L1,8  M5,7 L6,8 L7,8 L8,7 L8,6 L5,3 L8,3"},  // D2
    { 19, "M1,8 L1,12 L3,12 L4,11 L4,9 L3,8 L1,8  M5,8 L8,8 L6,6 L7,6 L8,5 L8,4 L7,3 L6,3 L5,4"},  // D3
    { 20, "M1,8 L1,12 L3,12 L4,11 L4,9 L3,8 L1,8  M5,8 L5,5 L8,5 M7,7 L7,3"},  // D4
    { 21, "M1,8 L1,12 L4,8 L4,12  M5,8 L5,3 M8,8 L5,5 M6,6 L8,3"},  // NK
    { 22, "M4,12 L2,12 L1,11 L2,10 L3,10 L4,9 L3,8 L1,8  M5,8 L6,6 L7,8 M6,6 L6,3"},  // SY
    { 23, "M4,12 L1,12 L1,8 L4,8 M1,10 L3,10  M5,3 L5,8 L7,8 L8,7 L7,6 L5,6 M7,6 L8,5 L8,4 L7,3 L5,3"},  // EB
    { 24, "M4,11 L3,12 L2,12 L1,11 L1,9 L2,8 L3,8 L4,9  M5,3 L5,8 L8,3 L8,8"},  // CN
    { 25, "M4,12 L1,12 L1,8 L4,8 M1,10 L3,10  M5,3 L5,8 L6,6 L7,6 L8,8 L8,3"},  // EM
    { 26, "M4,12 L2,12 L1,11 L2,10 L3,10 L4,9 L3,8 L1,8  M5,3 L5,8 L7,8 L8,7 L7,6 L5,6 M7,6 L8,5 L8,4 L7,3 L5,3"},  // SB
    { 27, "M4,12 L1,12 L1,8 L4,8 M1,10 L3,10  M8,7 L7,8 L6,8 L5,7 L5,4 L6,3 L7,3 L8,4"},  // EC
    { 28, "M4,12 L1,12 L1,8 M1,10 L3,10  M8,8 L6,8 L5,7 L6,6 L7,6 L8,5 L8,4 L7,3 L5,3"},  // FS
    { 29, "M4,12 L2,12 L1,11 L1,9 L2,8 L4,8 L4,10 L3,10  M8,8 L6,8 L5,7 L6,6 L7,6 L8,5 L8,4 L7,3 L5,3"},  // GS
    { 30, "M1,8 L1,12 L3,12 L4,11 L3,10 L1,10 M2,10 L4,8  M8,8 L6,8 L5,7 L6,6 L7,6 L8,5 L8,4 L7,3 L5,3"},  // RS
    { 31, "M1,12 L1,9 L2,8 L3,8 L4,9 L4,12  M8,8 L6,8 L5,7 L6,6 L7,6 L8,5 L8,4 L7,3 L5,3"},  // US
    { 32, "M0,0 M0,0"},  // space: no stroke, only the advance
    { 33, "M4,12 L4,7 M4,5 L4,4"},  // !
    { 34, "M3,12 L3,10 M5,12 L5,10"},  // "
    { 35, "M3,5 L3,11 M5,5 L5,11 M1,7 L7,7 M1,9 L7,9"},  // #
    { 36, "M7,10 L6,11 L2,11 L1,10 L1,9 L2,8 L6,8 L7,7 L7,6 L6,5 L2,5 L1,6 M4,12 L4,4"},  // $
    { 37, "M1,4 L7,12 M2,12 L1,11 L2,10 L3,11 L2,12 M6,6 L5,5 L6,4 L7,5 L6,6"},  // %
    { 38, "M7,4 L2,10 L2,11 L3,12 L4,12 L5,11 L5,10 L1,6 L1,5 L2,4 L4,4 L7,7"},  // &
    { 39, "M4,12 L4,10"},  // '
    { 40, "M5,13 L3,11 L3,5 L5,3"},  // (
    { 41, "M3,13 L5,11 L5,5 L3,3"},  // )
    { 42, "M4,11 L4,5 M1,10 L7,6 M1,6 L7,10"},  // *
    { 43, "M4,5 L4,11 M1,8 L7,8"},  // +
    { 44, "M4,5 L4,4 L3,2"},  // ,
    { 45, "M1,8 L7,8"},  // -
    { 46, "M4,5 L4,4"},  // .
    { 47, "M1,4 L7,12"},  // /
    { 48, "M3,4 L1,6 L1,10 L3,12 L5,12 L7,10 L7,6 L5,4 L3,4 M2,5 L6,11"},  // 0
    { 49, "M2,10 L4,12 L4,4 M2,4 L6,4"},  // 1
    { 50, "M1,10 L3,12 L5,12 L7,10 L7,9 L1,4 L7,4"},  // 2
    { 51, "M1,12 L7,12 L4,9 L5,9 L7,7 L7,6 L5,4 L3,4 L1,6"},  // 3
    { 52, "M5,4 L5,12 L1,6 L7,6"},  // 4
    { 53, "M7,12 L1,12 L1,8 L5,8 L7,6 L5,4 L3,4 L1,6"},  // 5
    { 54, "M7,11 L6,12 L3,12 L1,10 L1,6 L3,4 L5,4 L7,6 L7,7 L5,9 L1,9"},  // 6
    { 55, "M1,12 L7,12 L3,4"},  // 7
    { 56, "M3,8 L1,10 L3,12 L5,12 L7,10 L5,8 L3,8 L1,6 L3,4 L5,4 L7,6 L5,8"},  // 8
    { 57, "M1,5 L2,4 L5,4 L7,6 L7,10 L5,12 L3,12 L1,10 L1,9 L3,7 L7,7"},  // 9
    { 58, "M4,9 L4,8 M4,5 L4,4"},  // :
    { 59, "M4,9 L4,8 M4,5 L4,4 L3,2"},  // ;
    { 60, "M7,11 L1,8 L7,5"},  // <
    { 61, "M1,10 L7,10 M1,6 L7,6"},  // =
    { 62, "M1,11 L7,8 L1,5"},  // >
    { 63, "M1,10 L3,12 L5,12 L7,10 L7,9 L4,7 L4,6 M4,5 L4,4"},  // ?
    { 64, "M5,7 L4,6 L3,7 L3,9 L4,10 L5,10 L5,6 L6,5 L7,6 L7,10 L5,12 L3,12 L1,10 L1,6 L3,4 L6,4"},  // @
    { 65, "M1,4 L1,10 L3,12 L5,12 L7,10 L7,4 M7,8 L1,8"},  // A
    { 66, "M1,4 L1,12 L6,12 L7,11 L7,9 L6,8 L1,8 M6,8 L7,7 L7,5 L6,4 L1,4"},  // B
    { 67, "M7,10 L5,12 L3,12 L1,10 L1,6 L3,4 L5,4 L7,6"},  // C
    { 68, "M1,4 L1,12 L5,12 L7,10 L7,6 L5,4 L1,4"},  // D
    { 69, "M7,12 L1,12 L1,4 L7,4 M1,8 L5,8"},  // E
    { 70, "M7,12 L1,12 L1,4 M1,8 L5,8"},  // F
    { 71, "M7,10 L5,12 L3,12 L1,10 L1,6 L3,4 L5,4 L7,6 L7,8 L4,8"},  // G
    { 72, "M1,12 L1,4 M7,12 L7,4 M1,8 L7,8"},  // H
    { 73, "M2,12 L6,12 M4,12 L4,4 M2,4 L6,4"},  // I
    { 74, "M7,12 L7,6 L5,4 L3,4 L1,6"},  // J
    { 75, "M1,12 L1,4 M7,12 L1,6 M3,8 L7,4"},  // K
    { 76, "M1,12 L1,4 L7,4"},  // L
    { 77, "M1,4 L1,12 L4,8 L7,12 L7,4"},  // M
    { 78, "M1,4 L1,12 L7,4 L7,12"},  // N
    { 79, "M3,4 L1,6 L1,10 L3,12 L5,12 L7,10 L7,6 L5,4 L3,4"},  // O
    { 80, "M1,4 L1,12 L6,12 L7,11 L7,9 L6,8 L1,8"},  // P
    { 81, "M3,4 L1,6 L1,10 L3,12 L5,12 L7,10 L7,6 L5,4 L3,4 M4,7 L7,4"},  // Q
    { 82, "M1,4 L1,12 L6,12 L7,11 L7,9 L6,8 L1,8 M4,8 L7,4"},  // R
    { 83, "M7,12 L2,12 L1,11 L1,9 L2,8 L6,8 L7,7 L7,5 L6,4 L1,4"},  // S
    { 84, "M1,12 L7,12 M4,12 L4,4"},  // T
    { 85, "M1,12 L1,6 L3,4 L5,4 L7,6 L7,12"},  // U
    { 86, "M1,12 L4,4 L7,12"},  // V
    { 87, "M1,12 L2,4 L4,8 L6,4 L7,12"},  // W
    { 88, "M1,12 L7,4 M1,4 L7,12"},  // X
    { 89, "M1,12 L4,8 L7,12 M4,8 L4,4"},  // Y
    { 90, "M1,12 L7,12 L1,4 L7,4"},  // Z
    { 91, "M5,13 L3,13 L3,3 L5,3"},  // [
    { 92, "M1,12 L7,4"},  // backslash
    { 93, "M3,13 L5,13 L5,3 L3,3"},  // ]
    { 94, "M2,10 L4,12 L6,10"},  // ^
    { 95, "M0,2 L8,2"},  // _
    { 96, "M3,12 L5,10"},  // `
    { 97, "M2,9 L6,9 L7,8 L7,4 M7,6 L2,6 L1,5 L2,4 L6,4 L7,5"},  // a
    { 98, "M1,12 L1,4 L6,4 L7,5 L7,8 L6,9 L1,9"},  // b
    { 99, "M7,8 L6,9 L2,9 L1,8 L1,5 L2,4 L6,4 L7,5"},  // c
    {100, "M7,12 L7,4 L2,4 L1,5 L1,8 L2,9 L7,9"},  // d
    {101, "M1,7 L7,7 L7,8 L6,9 L2,9 L1,8 L1,5 L2,4 L6,4 L7,5"},  // e
    {102, "M7,11 L6,12 L4,12 L3,11 L3,4 M1,9 L6,9"},  // f
    {103, "M7,4 L2,4 L1,5 L1,8 L2,9 L7,9 L7,2 L6,1 L2,1 L1,2"},  // g
    {104, "M1,12 L1,4 M1,8 L2,9 L6,9 L7,8 L7,4"},  // h
    {105, "M3,9 L4,9 L4,4 M2,4 L6,4 M4,11 L4,12"},  // i
    {106, "M5,9 L6,9 L6,2 L5,1 L3,1 L2,2 M6,11 L6,12"},  // j
    {107, "M1,12 L1,4 M7,9 L1,6 M3,7 L7,4"},  // k
    {108, "M3,12 L4,12 L4,4 M2,4 L6,4"},  // l
    {109, "M1,9 L1,4 M1,8 L2,9 L3,9 L4,8 L4,4 M4,8 L5,9 L6,9 L7,8 L7,4"},  // m
    {110, "M1,9 L1,4 M1,8 L2,9 L6,9 L7,8 L7,4"},  // n
    {111, "M2,4 L1,5 L1,8 L2,9 L6,9 L7,8 L7,5 L6,4 L2,4"},  // o
    {112, "M1,1 L1,9 L6,9 L7,8 L7,5 L6,4 L1,4"},  // p
    {113, "M7,1 L7,9 L2,9 L1,8 L1,5 L2,4 L7,4"},  // q
    {114, "M1,9 L1,4 M1,7 L3,9 L6,9 L7,8"},  // r
    {115, "M7,9 L2,9 L1,8 L2,7 L6,6 L7,5 L6,4 L1,4"},  // s
    {116, "M3,12 L3,5 L4,4 L6,4 L7,5 M1,9 L6,9"},  // t
    {117, "M1,9 L1,5 L2,4 L6,4 L7,5 M7,9 L7,4"},  // u
    {118, "M1,9 L4,4 L7,9"},  // v
    {119, "M1,9 L2,4 L4,7 L6,4 L7,9"},  // w
    {120, "M1,9 L7,4 M1,4 L7,9"},  // x
    {121, "M1,9 L4,5 M7,9 L1,1"},  // y
    {122, "M1,9 L7,9 L1,4 L7,4"},  // z
    {123, "M5,13 L4,12 L4,9 L3,8 L4,7 L4,4 L5,3"},  // {
    {124, "M4,2 L4,13"},  // |
    {125, "M3,13 L4,12 L4,9 L5,8 L4,7 L4,4 L3,3"},  // }
    {126, "M1,8 L2,9 L3,9 L5,7 L6,7 L7,8"},  // ~
    {127, "L0,0"},  // undefined (DEL)
};

constexpr int kCodeCount = 128;
static_assert(sizeof(kGlyphRows) / sizeof(kGlyphRows[0]) == kCodeCount, "one row per code 0..127");

constexpr int count_vertices(const char* path) {
  int n = 0;
  for (const char* p = path; *p; ++p) n += (*p == 'M' || *p == 'L');
  return n;
}

constexpr int total_vertices() {
  int n = 0;
  for (const GlyphRow& row : kGlyphRows) n += count_vertices(row.path);
  return n;
}

constexpr int kVertexCount = total_vertices();

struct DecodedFont {
  GlyphVertex vertex[kVertexCount];
  uint8_t flag[kVertexCount];
  int start[kCodeCount];  // index of each glyph's first vertex
};

// Reads an optionally signed integer at p. A malformed row is not a constant expression,
// so it stops the build instead of reaching the renderer.
constexpr int16_t read_number(const char*& p) {
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  if (*p < '0' || *p > '9') throw "glyph path: digit expected";
  int value = 0;
  while (*p >= '0' && *p <= '9') value = value * 10 + (*p++ - '0');
  return static_cast<int16_t>(negative ? -value : value);
}

constexpr DecodedFont decode_rows() {
  DecodedFont font{};
  int next = 0;
  for (int code = 0; code < kCodeCount; ++code) {
    const GlyphRow& row = kGlyphRows[code];
    if (row.code != code) throw "glyph rows out of order";
    font.start[code] = next;
    const char* p = row.path;
    if (*p == '\0') throw "glyph path: empty";
    while (*p) {
      if (*p != 'M' && *p != 'L') throw "glyph path: M or L expected";
      const bool stroke = *p++ == 'L';
      const int16_t x = read_number(p);
      if (*p++ != ',') throw "glyph path: comma expected";
      const int16_t y = read_number(p);
      if (*p != ' ' && *p != '\0') throw "glyph path: space expected";
      while (*p == ' ') ++p;
      const bool last = *p == '\0';
      font.vertex[next] = GlyphVertex{x, y};
      font.flag[next] = last ? (stroke ? kGlyphStrokeLast : kGlyphMoveLast) : (stroke ? kGlyphStroke : kGlyphMove);
      ++next;
    }
  }
  return font;
}

constexpr DecodedFont kDecoded = decode_rows();

// Where each glyph starts in one of the two parallel lists.
template <typename T>
constexpr std::array<const T*, kCodeCount> glyph_starts(const T (&list)[kVertexCount]) {
  std::array<const T*, kCodeCount> table{};
  for (int code = 0; code < kCodeCount; ++code) table[code] = &list[kDecoded.start[code]];
  return table;
}

constexpr GlyphBounds bounds_of(const DecodedFont& font) {
  GlyphBounds box{true, font.vertex[0].x, font.vertex[0].x, font.vertex[0].y, font.vertex[0].y};
  for (const GlyphVertex& v : font.vertex) {
    box.x_min = v.x < box.x_min ? v.x : box.x_min;
    box.x_max = v.x > box.x_max ? v.x : box.x_max;
    box.y_min = v.y < box.y_min ? v.y : box.y_min;
    box.y_max = v.y > box.y_max ? v.y : box.y_max;
  }
  return box;
}

constexpr auto kVertexTable = glyph_starts(kDecoded.vertex);
constexpr auto kFlagTable = glyph_starts(kDecoded.flag);

constexpr StrokeFont kStandardFont = {
    "standard",
    kVertexTable.data(),
    kFlagTable.data(),
    127,   // last_code
    13.0,  // cell_top
    1.0,   // cell_bottom
    8.0,   // advance_width
    -1.0,  // origin_y_bottom: label origins 1, 4, 7
    8.5,   // origin_y_middle: 2, 5, 8
    16.0,  // origin_y_top: 3, 6, 9
    9.0,   // line_pitch_vertical
    15.0,  // line_pitch_horizontal
    1.0,   // size_factor
    bounds_of(kDecoded),
};

}  // namespace

const StrokeFont& standard_font() { return kStandardFont; }

}  // namespace penscope
