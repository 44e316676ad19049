// The emulated PC: each kind answers the video BIOS inquiries, the display controller ports
// and the ROM as a real machine of that kind does, so the adapter probes run unchanged.
#include "platform/pc.h"

namespace penscope {
namespace {

struct KindName {
  AdapterKind kind;
  const char* name;
};

constexpr KindName kKindNames[] = {
    {AdapterKind::vga, "vga"},
    {AdapterKind::vga_mono, "vga-mono"},
    {AdapterKind::mcga, "mcga"},
    {AdapterKind::ega, "ega"},
    {AdapterKind::ega_mono, "ega-mono"},
    {AdapterKind::ega_200, "ega-200"},
    {AdapterKind::cga, "cga"},
    {AdapterKind::att, "att"},
    {AdapterKind::hercules, "hercules"},
    {AdapterKind::hercules_plus, "hercules-plus"},
    {AdapterKind::incolor, "incolor"},
    {AdapterKind::none, "none"},
};

constexpr uint32_t kOlivettiSignatureAddress = (uint32_t{kOlivettiRomSegment} << 4) + kOlivettiRomOffset;

// Reads of port 3BAh between two flips of a Hercules card's retrace bit: a frame seen
// through a slow port loop.
constexpr uint32_t kReadsPerRetraceFlip = 500;

}  // namespace

std::optional<AdapterKind> adapter_kind_from_name(std::string_view name) {
  for (const KindName& k : kKindNames)
    if (name == k.name) return k.kind;
  return std::nullopt;
}

const char* adapter_kind_name(AdapterKind kind) {
  for (const KindName& k : kKindNames)
    if (k.kind == kind) return k.name;
  return "";
}

const char* adapter_kind_names() {
  return "vga, vga-mono, mcga, ega, ega-mono, ega-200, cga, att, hercules, hercules-plus, incolor, none";
}

PcHardware pc_hardware(AdapterKind kind) {
  PcHardware hw;
  switch (kind) {
    case AdapterKind::vga:
      // Display combination 08h (VGA, analogue colour); the EGA-compatible call reports
      // switch setting 9, an enhanced colour display.
      hw.display_combination = {true, 0x08, 0x00};
      hw.ega_information = {true, 9};
      hw.colour_crtc = true;
      hw.colour_status = 0x00;
      break;
    case AdapterKind::vga_mono:
      // 07h (VGA, analogue monochrome); as an EGA it claims a monochrome display, and its
      // controller sits at 3B4h, not 3D4h.
      hw.display_combination = {true, 0x07, 0x00};
      hw.ega_information = {true, 11};
      break;
    case AdapterKind::mcga:
      // 0Ch (MCGA, analogue colour); the MCGA BIOS has no EGA information call, and its
      // controller is CGA-compatible.
      hw.display_combination = {true, 0x0C, 0x00};
      hw.colour_crtc = true;
      hw.colour_status = 0x00;
      break;
    case AdapterKind::ega:
      hw.ega_information = {true, 9};  // enhanced colour display
      hw.colour_crtc = true;
      hw.colour_status = 0x00;
      break;
    case AdapterKind::ega_mono:
      hw.ega_information = {true, 11};  // monochrome display, controller at 3B4h
      break;
    case AdapterKind::ega_200:
      hw.ega_information = {true, 7};  // 200-line colour display
      hw.colour_crtc = true;
      hw.colour_status = 0x00;
      break;
    case AdapterKind::cga:
      hw.colour_crtc = true;
      hw.colour_status = 0x00;
      break;
    case AdapterKind::att:
      hw.olivetti_rom = true;
      hw.colour_crtc = true;
      hw.colour_status = 0x00;
      break;
    case AdapterKind::hercules:
      hw.hercules_status = true;
      hw.hercules_id = 0;
      break;
    case AdapterKind::hercules_plus:
      hw.hercules_status = true;
      hw.hercules_id = 1;
      break;
    case AdapterKind::incolor:
      hw.hercules_status = true;
      hw.hercules_id = 5;
      break;
    case AdapterKind::none:
      break;
  }
  return hw;
}

PcPlatform::PcPlatform(AdapterKind kind) : PcPlatform(pc_hardware(kind)) {}

PcPlatform::PcPlatform(const PcHardware& hardware) : hardware_(hardware) {
  crtc_registers_[0x0F] = 0x50;  // cursor location low, wherever DOS left the cursor
}

DisplayCombinationAnswer PcPlatform::display_combination_inquiry() { return hardware_.display_combination; }

EgaInformationAnswer PcPlatform::ega_information_inquiry() { return hardware_.ega_information; }

uint8_t PcPlatform::port_read(uint16_t port) {
  switch (port) {
    case kCrtcDataPort:
      if (hardware_.colour_crtc) return crtc_registers_[crtc_index_];
      break;
    case kColourStatusPort:
      return hardware_.colour_status;
    case kMonoStatusPort:
      if (hardware_.hercules_status) {
        const bool retrace = (status_reads_++ / kReadsPerRetraceFlip) & 1;
        return static_cast<uint8_t>((retrace ? 0x80 : 0x00) | ((hardware_.hercules_id & 7) << 4));
      }
      break;
    default:
      break;
  }
  return 0xFF;
}

void PcPlatform::port_write(uint16_t port, uint8_t value) {
  if (!hardware_.colour_crtc) return;
  if (port == kCrtcIndexPort)
    crtc_index_ = value & 31;
  else if (port == kCrtcDataPort)
    crtc_registers_[crtc_index_] = value;
}

void PcPlatform::rom_read(uint16_t segment, uint16_t offset, uint8_t* out, size_t count) {
  const uint32_t start = (static_cast<uint32_t>(segment) << 4) + offset;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t address = start + static_cast<uint32_t>(i);
    const uint32_t at = address - kOlivettiSignatureAddress;
    out[i] = hardware_.olivetti_rom && address >= kOlivettiSignatureAddress && at < sizeof kOlivettiSignature
                 ? static_cast<uint8_t>(kOlivettiSignature[at])
                 : 0xFF;
  }
}

void PcPlatform::set_video_mode(uint8_t bios_mode) {
  if (screenless_) {
    surface_.reset(0, 0);
  } else if (bios_mode == kVirtualDisplayMode) {
    surface_.reset(virtual_width_, virtual_height_);
  } else {
    const BiosModeInfo& info = bios_mode_info(bios_mode);
    surface_.reset(info.width, info.height);
  }
  video_mode_ = bios_mode;
  mode_set_ = true;
}

}  // namespace penscope
