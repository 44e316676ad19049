// Which display adapter is there: four probes in a fixed order fill two slots, and the slot
// with the higher adapter code wins.
#include <cstring>

#include "video/video.h"

namespace penscope {
namespace {

// Indexed by adapter code AND 3Fh. The code stored is 0 for adapters we recognise but
// cannot draw on (entry 5, a PGA, and the Hercules cards); bit 7 marks a monochrome display.
constexpr std::array<AdapterEntry, 16> kAdapterTable = {{
    {0, &video_modes[0], "No Graphics"},
    {1, &video_modes[0], "CGA 320x200"},
    {2, &video_modes[1], "CGA 640x200, BW"},
    {131, &video_modes[7], "EGA 640x350, BW"},
    {4, &video_modes[8], "EGA 640x350, 16 color"},
    {0, &video_modes[9], "No Graphics"},
    {134, &video_modes[11], "VGA 640x480, BW"},
    {7, &video_modes[9], "VGA 640x480, 16 color"},
    {8, &video_modes[11], "MCGA w/ EGA monitor"},
    {137, &video_modes[11], "MCGA 640x480, BW"},
    {10, &video_modes[11], "MCGA 640x480, BW"},
    {11, &video_modes[2], "ATT 640x400, BW"},
    {12, &video_modes[2], "ATT 640x400, 16 color"},
    {0, &video_modes[4], "Hercules"},
    {0, &video_modes[4], "Hercules+"},
    {0, &video_modes[4], "Hercules InColor"},
}};

// BIOS display combination code 0..12 -> adapter code.
constexpr std::array<uint8_t, 13> kDisplayCombinationMap = {0, 0, 1, 0, 4, 131, 5, 134, 7, 0, 8, 10, 10};
// EGA switch setting / 2 (less 3 above 2) -> adapter code.
constexpr std::array<uint8_t, 3> kEgaMonitorMap = {1, 4, 131};

constexpr uint8_t kCursorLocationLow = 0x0F;
constexpr uint8_t kTestPattern = 0x66;

// A slot takes a copy of the code's entry: an unsupported adapter leaves it empty (code 0).
void enter(AdapterEntry& slot, unsigned code) { slot = kAdapterTable[code & 0x3F]; }

// One detection: the machine probed and the two slots it fills.
struct Detection {
  explicit Detection(PcPlatform& platform) : pc(platform) {}

  PcPlatform& pc;
  DetectedDisplays slots;

  int display_combination_probe() {
    const DisplayCombinationAnswer answer = pc.display_combination_inquiry();
    if (!answer.supported) return 0;
    int count = 0;
    if (answer.active >= 1 && answer.active <= 12) {
      enter(slots.primary, kDisplayCombinationMap[answer.active]);
      ++count;
    }
    if (answer.inactive >= 1 && answer.inactive <= 12) {
      enter(slots.secondary, kDisplayCombinationMap[answer.inactive]);
      ++count;
    }
    return count;
  }

  bool ega_probe() {
    const EgaInformationAnswer answer = pc.ega_information_inquiry();
    if (!answer.present) return false;
    unsigned index = answer.switch_setting >> 1;
    if (index > 2) index -= 3;
    // Switch settings above 11 name no monitor an EGA can drive: take it as no EGA.
    if (index >= kEgaMonitorMap.size()) return false;
    const unsigned code = kEgaMonitorMap[index];
    if (slots.primary.code == 0) {
      enter(slots.primary, code);
      return true;
    }
    if (slots.secondary.code != 0) return false;
    enter(slots.secondary, code);
    return true;
  }

  bool olivetti_probe() {
    uint8_t rom[sizeof kOlivettiSignature];
    pc.rom_read(kOlivettiRomSegment, kOlivettiRomOffset, rom, sizeof rom);
    if (std::memcmp(rom, kOlivettiSignature, sizeof rom) != 0) return false;
    const unsigned code = (pc.port_read(kColourStatusPort) & 0x0C) != 0 ? 11 : 12;
    enter(slots.primary.code == 0 ? slots.primary : slots.secondary, code);
    return true;
  }

  // A colour display controller keeps what is written to its cursor register.
  void cga_probe() {
    pc.port_write(kCrtcIndexPort, kCursorLocationLow);
    const uint8_t old = pc.port_read(kCrtcDataPort);
    pc.port_write(kCrtcDataPort, kTestPattern);
    for (int i = 0; i < 100; ++i) pc.port_read(kCrtcDataPort);  // give a bus echo time to fade
    if (pc.port_read(kCrtcDataPort) != kTestPattern) return;
    pc.port_write(kCrtcDataPort, old);
    if (slots.primary.code == 0) {
      enter(slots.primary, 1);
      enter(slots.secondary, 2);
    } else {
      enter(slots.secondary, 1);
      pc.port_write(kCrtcDataPort, old);  // a second, harmless restore on this path
    }
  }

  // The monochrome status port: card identity in bits 4-6, vertical retrace in bit 7.
  unsigned hercules_probe() {
    const uint8_t id = pc.port_read(kMonoStatusPort) & 0x70;
    if (id == 0x50) return 15;
    if (id == 0x10) return 142;
    const uint8_t first = pc.port_read(kMonoStatusPort);
    for (int i = 0; i < 16383; ++i)
      if ((pc.port_read(kMonoStatusPort) ^ first) & 0x80) return 141;
    return 0;
  }
};

}  // namespace

DetectedDisplays detect_adapters(PcPlatform& pc) {
  Detection d(pc);
  if (d.display_combination_probe() >= 2) return d.slots;
  if (!d.ega_probe() && !d.olivetti_probe()) d.cga_probe();
  if (d.slots.primary.code == 0 && d.slots.secondary.code == 0) {
    const unsigned code = d.hercules_probe();
    if (code != 0) enter(d.slots.primary, code);
  }
  return d.slots;
}

int16_t display_select(Kernel& kernel, PcPlatform& pc) {
  DetectedDisplays displays = detect_adapters(pc);
  if ((displays.secondary.code & 0x3F) > (displays.primary.code & 0x3F)) displays.primary = displays.secondary;
  if (displays.primary.code == 0) return 0;
  gfx_init(kernel, pc, *displays.primary.mode_row);
  return static_cast<int16_t>(displays.primary.mode_row->colours);
}

}  // namespace penscope
