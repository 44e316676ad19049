// --fit, --size=WxH and --light: how their values are read and what they cannot stand with.
#include <charconv>
#include <string_view>

#include "app/options.h"

namespace penscope {
namespace {

// A side of --size: digits only, within the virtual display's bounds.
std::optional<int> display_side(std::string_view text) {
  int n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || end != text.data() + text.size()) return std::nullopt;
  // A number too large for an int is as much out of range as 16385.
  if (error == std::errc::result_out_of_range) return kVirtualDisplayMaxSide + 1;
  if (error != std::errc()) return std::nullopt;
  return n;
}

// The plotter's option argument that forces a display mode, if any: its option names are
// run together after one dash, and c, e and v are the only lower-case letters that begin
// one of them.
const std::string* display_option(const std::vector<std::string>& plotter_args) {
  for (size_t i = 1; i < plotter_args.size(); ++i) {
    const std::string& arg = plotter_args[i];
    if (arg.rfind("--", 0) != 0 && arg.find_first_of("cev", 1) != std::string::npos) return &arg;
  }
  return nullptr;
}

}  // namespace

std::string parse_display_size(const std::string& value, PictureOptions& picture) {
  const std::string shown = "--size=" + value;
  const size_t x = value.find_first_of("xX");
  const std::optional<int> w = x == std::string::npos ? std::nullopt : display_side(std::string_view(value).substr(0, x));
  const std::optional<int> h = x == std::string::npos ? std::nullopt : display_side(std::string_view(value).substr(x + 1));
  if (!w || !h) return shown + ": expected WIDTHxHEIGHT in pixels, e.g. --size=4000x3000";
  for (const int side : {*w, *h})
    if (side < kVirtualDisplayMinSide || side > kVirtualDisplayMaxSide)
      return shown + ": each side must be " + std::to_string(kVirtualDisplayMinSide) + " to " +
             std::to_string(kVirtualDisplayMaxSide) + " pixels";
  picture.width = *w;
  picture.height = *h;
  return {};
}

std::string picture_option_conflicts(const CommandLine& line) {
  if (line.picture.width == 0 && line.thumbnail_side == 0) return {};
  if (line.picture.width > 0 && line.thumbnail_side > 0)
    return "--thumbnail and --size both set the picture's size; choose one";
  const std::string size =
      line.thumbnail_side > 0
          ? "--thumbnail=" + std::to_string(line.thumbnail_side)
          : "--size=" + std::to_string(line.picture.width) + "x" + std::to_string(line.picture.height);
  if (line.adapter_chosen)
    return size + " is a display of its own: it cannot be combined with --adapter=" +
           adapter_kind_name(line.adapter);
  if (const std::string* option = display_option(line.plotter_args))
    return size + " is a display of its own: it cannot be combined with the display option in " + *option;
  return {};
}

}  // namespace penscope
