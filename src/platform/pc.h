// The emulated PC: the adapter kinds and their hardware, the video BIOS modes and their
// palettes, the machine that answers the probes and owns the screen, and the clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string_view>

#include "platform/surface.h"

namespace penscope {

// The kinds of PC the emulation can be, chosen with --adapter=NAME.
enum class AdapterKind {
  vga, vga_mono, mcga, ega, ega_mono, ega_200, cga, att, hercules, hercules_plus, incolor, none
};
std::optional<AdapterKind> adapter_kind_from_name(std::string_view name);
const char* adapter_kind_names();  // "vga, vga-mono, ..." for messages and --help
const char* adapter_kind_name(AdapterKind kind);

// Where the adapter probes look, and where the emulated machine answers: the colour display
// controller's register select and data ports, the two status ports, and the ROM bytes
// that name an Olivetti-built machine.
inline constexpr uint16_t kCrtcIndexPort = 0x3D4;
inline constexpr uint16_t kCrtcDataPort = 0x3D5;
inline constexpr uint16_t kColourStatusPort = 0x3DA;
inline constexpr uint16_t kMonoStatusPort = 0x3BA;
inline constexpr uint16_t kOlivettiRomSegment = 0xFC00;
inline constexpr uint16_t kOlivettiRomOffset = 0x0050;
inline constexpr char kOlivettiSignature[8] = {'O', 'L', 'I', 'V', 'E', 'T', 'T', 'I'};

struct DisplayCombinationAnswer {
  bool supported = false;
  uint8_t active = 0;    // display combination code of the active display (BL)
  uint8_t inactive = 0;  // ... of the inactive one (BH)
};

struct EgaInformationAnswer {
  bool present = false;
  uint8_t switch_setting = 0;  // CL
};

// What one emulated machine answers. A port or ROM byte that nothing decodes reads FFh,
// as a floating bus does.
struct PcHardware {
  DisplayCombinationAnswer display_combination;  // BIOS AX = 1A00h
  EgaInformationAnswer ega_information;          // BIOS AH = 12h, BL = 10h
  bool olivetti_rom = false;      // "OLIVETTI" at FC00:0050
  bool colour_crtc = false;       // CRTC registers answer at 3D4h/3D5h
  uint8_t colour_status = 0xFF;   // what port 3DAh reads
  bool hercules_status = false;   // port 3BAh decoded, its retrace bit 7 toggling
  uint8_t hercules_id = 0;        // bits 4-6 of port 3BAh
};
// The hardware of each kind: every kind ends detection the way that machine would.
PcHardware pc_hardware(AdapterKind kind);

// How a BIOS video mode shows on the screen: its size, palette and pixel aspect.
// An unknown mode number gives a 0 x 0 screen.
struct BiosModeInfo {
  uint8_t bios_mode;
  int width;
  int height;
  int palette_size;             // colours the mode can show (2, 4, 16 or 256)
  const uint8_t (*palette)[3];  // RGB for each of the 256 byte values: one a mode cannot
                                // show has the colour the adapter would show instead
  uint32_t phys_x, phys_y;      // pixels per unit across and down: a pixel's shape on a
                                // 4:3 display, as the smallest whole numbers
};
const BiosModeInfo& bios_mode_info(uint8_t bios_mode);

// A display of any size in place of the emulated adapter (penscope's --size): square pixels
// in the 16 colours of the VGA. It opens as this mode number, which no BIOS mode has; its
// size is the platform's (PcPlatform::set_virtual_display), so its info says 0 x 0.
inline constexpr uint8_t kVirtualDisplayMode = 0x7F;
inline constexpr int kVirtualDisplayMinSide = 64;
inline constexpr int kVirtualDisplayMaxSide = 16384;

// The same mode shown for paper and light screens: colour value 0 white, every other value
// a shade with a contrast of at least 3:1 against white.
BiosModeInfo with_light_palette(const BiosModeInfo& mode);

// An emulated PC: answers the BIOS inquiries, ports and ROM as its hardware would, and owns
// the screen surface that set-mode clears.
class PcPlatform {
 public:
  explicit PcPlatform(AdapterKind kind = AdapterKind::vga);
  explicit PcPlatform(const PcHardware& hardware);  // a machine built to order

  DisplayCombinationAnswer display_combination_inquiry();
  EgaInformationAnswer ega_information_inquiry();
  uint8_t port_read(uint16_t port);
  void port_write(uint16_t port, uint8_t value);
  void rom_read(uint16_t segment, uint16_t offset, uint8_t* out, size_t count);

  // BIOS video function 00h: sets the mode and clears the screen to colour 0.
  void set_video_mode(uint8_t bios_mode);
  // A machine whose screen nobody looks at (a reading that only measures the drawing):
  // setting a mode keeps no pixels, and every write falls off the empty screen.
  void keep_no_screen() { screenless_ = true; }
  // The size kVirtualDisplayMode opens with; sides within the virtual display's bounds.
  void set_virtual_display(int width, int height) {
    virtual_width_ = width;
    virtual_height_ = height;
  }
  uint8_t video_mode() const { return video_mode_; }
  bool mode_set() const { return mode_set_; }

  Surface& surface() { return surface_; }
  const Surface& surface() const { return surface_; }
  uint8_t crtc_register(int index) const { return crtc_registers_[index & 31]; }

 private:
  PcHardware hardware_;
  Surface surface_;
  uint8_t video_mode_ = 3;
  bool mode_set_ = false;
  uint8_t crtc_index_ = 0;        // last register selected through port 3D4h
  uint8_t crtc_registers_[32] = {};
  uint32_t status_reads_ = 0;     // drives the retrace bit of port 3BAh
  int virtual_width_ = 0, virtual_height_ = 0;
  bool screenless_ = false;
};

// The time-of-day clock in whole seconds. Pauses poll it and yield between polls.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::time_t now() = 0;
  virtual void yield() = 0;  // give the processor away briefly between polls
};

class SystemClock final : public Clock {
 public:
  std::time_t now() override;
  void yield() override;
};

}  // namespace penscope
