#include "video/video.h"

namespace penscope {

// x_max, y_max, colours, bios_mode, plane_kind, video_segment, bank_offset, bank_count,
// reserved, pixel_bits, pixels_per_byte. Rows 3, 5, 6 and 10 are kept though nothing opens them.
constexpr std::array<VideoMode, 12> video_modes = {{
    {319, 199, 3, 0x04, 1, 0xB800, 0x2000, 2, 1, 2, 4},    // 0  CGA 320 x 200, 4 colours
    {639, 199, 1, 0x06, 1, 0xB800, 0x2000, 2, 1, 1, 8},    // 1  CGA 640 x 200, 2 colours
    {639, 399, 1, 0x48, 1, 0xB800, 0x2000, 4, 1, 1, 8},    // 2  AT&T 640 x 400, 2 colours
    {639, 399, 15, 0x48, 1, 0xB800, 0x2000, 4, 1, 1, 8},   // 3  AT&T 640 x 400, 16 colours
    {719, 347, 1, 0x00, 1, 0xB000, 0x2000, 4, 1, 1, 8},    // 4  Hercules 720 x 348
    {319, 199, 15, 0x0D, 2, 0xA000, 0, 1, 1, 1, 8},        // 5  EGA 320 x 200, 16 colours
    {639, 199, 15, 0x0E, 2, 0xA000, 0, 1, 1, 1, 8},        // 6  EGA 640 x 200, 16 colours
    {639, 349, 2, 0x0F, 2, 0xA000, 0, 1, 1, 1, 8},         // 7  EGA 640 x 350 monochrome
    {639, 349, 15, 0x10, 2, 0xA000, 0, 1, 1, 1, 8},        // 8  EGA 640 x 350, 16 colours
    {639, 479, 15, 0x12, 2, 0xA000, 0, 1, 1, 1, 8},        // 9  VGA 640 x 480, 16 colours
    {319, 199, 255, 0x13, 1, 0xA000, 0, 1, 1, 1, 8},       // 10 VGA 320 x 200, 256 colours
    {639, 479, 2, 0x11, 1, 0xA000, 0, 1, 1, 1, 8},         // 11 VGA/MCGA 640 x 480, 2 colours
}};

// -c, -e, -v; index 0 means "detect" and is never looked up.
constexpr std::array<const VideoMode*, 4> forced_mode_rows = {
    &video_modes[1], &video_modes[1], &video_modes[8], &video_modes[9]};

}  // namespace penscope
