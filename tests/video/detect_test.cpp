#include <gtest/gtest.h>

#include <string>

#include "video/video.h"
#include "labels/labels.h"

namespace penscope {
namespace {

int row_index(const VideoMode* row) { return row ? static_cast<int>(row - video_modes.data()) : -1; }

struct KindOutcome {
  AdapterKind kind;
  unsigned primary, secondary;  // slot codes after detection
  const char* primary_name;
  int chosen_row;               // -1: nothing opened
  int16_t colours;              // what display_select returns
  int width, height;            // the screen it leaves
};

// Every --adapter machine ends where that hardware would: the chosen code opens its row.
const KindOutcome kOutcomes[] = {
    {AdapterKind::vga, 7, 4, "VGA 640x480, 16 color", 9, 15, 640, 480},
    {AdapterKind::vga_mono, 134, 131, "VGA 640x480, BW", 11, 2, 640, 480},
    {AdapterKind::mcga, 10, 1, "MCGA 640x480, BW", 11, 2, 640, 480},
    {AdapterKind::ega, 4, 0, "EGA 640x350, 16 color", 8, 15, 640, 350},
    {AdapterKind::ega_mono, 131, 0, "EGA 640x350, BW", 7, 2, 640, 350},
    {AdapterKind::ega_200, 1, 0, "CGA 320x200", 0, 3, 320, 200},
    {AdapterKind::cga, 1, 2, "CGA 320x200", 1, 1, 640, 200},
    {AdapterKind::att, 12, 0, "ATT 640x400, 16 color", 2, 1, 640, 400},
    {AdapterKind::hercules, 0, 0, "Hercules", -1, 0, 0, 0},
    {AdapterKind::hercules_plus, 0, 0, "Hercules+", -1, 0, 0, 0},
    {AdapterKind::incolor, 0, 0, "Hercules InColor", -1, 0, 0, 0},
    {AdapterKind::none, 0, 0, "", -1, 0, 0, 0},
};

TEST(DetectAdapters, EachEmulatedKindEndsInItsOutcome) {
  for (const KindOutcome& k : kOutcomes) {
    SCOPED_TRACE(static_cast<int>(k.kind));
    PcPlatform pc(k.kind);
    const DetectedDisplays d = detect_adapters(pc);
    EXPECT_EQ(d.primary.code, k.primary);
    EXPECT_EQ(d.secondary.code, k.secondary);
    EXPECT_STREQ(d.primary.name, k.primary_name);

    PcPlatform fresh(k.kind);
    Kernel kernel(standard_font());
    EXPECT_EQ(display_select(kernel, fresh), k.colours);
    EXPECT_EQ(fresh.mode_set(), k.chosen_row >= 0);
    if (k.chosen_row >= 0) {
      const VideoMode& row = video_modes[static_cast<size_t>(k.chosen_row)];
      EXPECT_EQ(kernel.state().bios_mode, row.bios_mode);
      EXPECT_EQ(fresh.video_mode(), row.bios_mode);
      EXPECT_EQ(kernel.state().device_x_max, row.x_max);
    }
    EXPECT_EQ(fresh.surface().width(), k.width);
    EXPECT_EQ(fresh.surface().height(), k.height);
  }
}

// A machine with every answer switched off, to build edge cases on.
PcHardware bare() { return PcHardware{}; }

TEST(DetectAdapters, TwoDisplaysFromTheCombinationInquiryStopProbing) {
  PcHardware hw = bare();
  hw.display_combination = {true, 0x08, 0x01};  // VGA colour active, monochrome inactive
  hw.ega_information = {true, 9};               // would fill the empty secondary if asked
  hw.colour_crtc = true;
  PcPlatform pc(hw);
  const DetectedDisplays d = detect_adapters(pc);
  EXPECT_EQ(d.primary.code, 7u);
  EXPECT_EQ(d.secondary.code, 0u);  // the monochrome card maps to code 0
  EXPECT_EQ(pc.crtc_register(0x0F), 0x50);  // the CGA probe never wrote its pattern
  Kernel kernel(standard_font());
  EXPECT_EQ(display_select(kernel, pc), 15);
  EXPECT_EQ(kernel.state().bios_mode, 0x12);
}

TEST(DetectAdapters, InactiveDisplayAloneFillsSecondaryAndStillWins) {
  PcHardware hw = bare();
  hw.display_combination = {true, 0x00, 0x08};
  hw.ega_information = {true, 9};
  PcPlatform pc(hw);
  const DetectedDisplays d = detect_adapters(pc);
  EXPECT_EQ(d.primary.code, 4u);
  EXPECT_EQ(d.secondary.code, 7u);
  Kernel kernel(standard_font());
  EXPECT_EQ(display_select(kernel, pc), 15);
  EXPECT_EQ(kernel.state().bios_mode, 0x12);
}

TEST(DetectAdapters, EgaSwitchSettingsPickTheMonitor) {
  // switch setting -> code; settings above 11 count as no EGA at all
  const struct {
    uint8_t setting;
    unsigned code;
  } cases[] = {{0, 1},   {1, 1},   {6, 1},   {7, 1},   {2, 4},  {3, 4},  {8, 4},  {9, 4},
               {4, 131}, {5, 131}, {10, 131}, {11, 131}, {12, 0}, {13, 0}, {15, 0}, {255, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.setting));
    PcHardware hw = bare();
    hw.ega_information = {true, c.setting};
    PcPlatform pc(hw);
    const DetectedDisplays d = detect_adapters(pc);
    EXPECT_EQ(d.primary.code, c.code);
    EXPECT_EQ(d.secondary.code, 0u);
  }
}

TEST(DetectAdapters, EgaFoundSkipsTheOlivettiAndCgaProbes) {
  PcHardware hw = bare();
  hw.ega_information = {true, 9};
  hw.olivetti_rom = true;
  hw.colour_crtc = true;
  PcPlatform pc(hw);
  const DetectedDisplays d = detect_adapters(pc);
  EXPECT_EQ(d.primary.code, 4u);
  EXPECT_EQ(d.secondary.code, 0u);
}

TEST(DetectAdapters, OlivettiRomCodeFollowsStatusPortBits) {
  const struct {
    uint8_t status;
    unsigned code;
  } cases[] = {{0x00, 12}, {0xF3, 12}, {0x04, 11}, {0x08, 11}, {0x0C, 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.status));
    PcHardware hw = bare();
    hw.olivetti_rom = true;
    hw.colour_crtc = true;
    hw.colour_status = c.status;
    PcPlatform pc(hw);
    EXPECT_EQ(detect_adapters(pc).primary.code, c.code);
    Kernel kernel(standard_font());
    EXPECT_EQ(display_select(kernel, pc), 1);
    EXPECT_EQ(kernel.state().bios_mode, 0x48);  // row 2 either way
  }
}

TEST(DetectAdapters, OlivettiBesideAnActiveDisplayGoesToSecondary) {
  PcHardware hw = bare();
  hw.display_combination = {true, 0x02, 0x00};  // CGA colour display -> code 1
  hw.olivetti_rom = true;
  hw.colour_status = 0x08;
  PcPlatform pc(hw);
  const DetectedDisplays d = detect_adapters(pc);
  EXPECT_EQ(d.primary.code, 1u);
  EXPECT_EQ(d.secondary.code, 11u);
}

TEST(DetectAdapters, CgaProbeRestoresTheCursorRegister) {
  PcPlatform alone(AdapterKind::cga);
  const DetectedDisplays d = detect_adapters(alone);
  EXPECT_EQ(d.primary.code, 1u);
  EXPECT_EQ(d.secondary.code, 2u);
  EXPECT_EQ(alone.crtc_register(0x0F), 0x50);

  // Beside a display the combination inquiry reported, the CGA goes to the secondary slot.
  PcPlatform mcga(AdapterKind::mcga);
  const DetectedDisplays m = detect_adapters(mcga);
  EXPECT_EQ(m.secondary.code, 1u);
  EXPECT_EQ(mcga.crtc_register(0x0F), 0x50);
}

TEST(DetectAdapters, PlainMonochromeStatusPortFindsNothing) {
  PcHardware hw = bare();
  hw.hercules_status = true;
  hw.hercules_id = 2;  // neither Plus nor InColor, so the retrace bit decides
  PcPlatform toggling(hw);
  EXPECT_STREQ(detect_adapters(toggling).primary.name, "Hercules");

  PcPlatform silent(AdapterKind::none);
  const DetectedDisplays d = detect_adapters(silent);
  EXPECT_EQ(d.primary.code, 0u);
  EXPECT_EQ(d.primary.mode_row, nullptr);
}

TEST(DetectAdapters, EveryCodeSelectsItsEntryThroughTheLowSixBits) {
  // Each combination code enters map[code]; the entry's stored code and row follow.
  const struct {
    uint8_t combination;
    unsigned code;
    int row;
  } cases[] = {{1, 0, -1}, {2, 1, 0}, {4, 4, 8}, {5, 131, 7}, {6, 0, 9}, {7, 134, 11},
               {8, 7, 9},  {10, 8, 11}, {11, 10, 11}, {12, 10, 11}, {13, 0, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.combination));
    PcHardware hw = bare();
    hw.display_combination = {true, c.combination, 0};
    PcPlatform pc(hw);
    const DetectedDisplays d = detect_adapters(pc);
    EXPECT_EQ(d.primary.code, c.code);
    if (c.row >= 0) {
      EXPECT_EQ(row_index(d.primary.mode_row), c.row);
    }
  }
}

}  // namespace
}  // namespace penscope
