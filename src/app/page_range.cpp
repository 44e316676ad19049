// --pages=RANGE: which pages of each plot are shown.
#include <charconv>
#include <algorithm>
#include <climits>

#include "app/options.h"

namespace penscope {
namespace {

// A page number: digits only, 1 or more.
std::optional<int> page_number(std::string_view text) {
  int n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  // A number with anything after its digits ("3a"), one too large for an int, or one below 1 ("0",
  // "-2") gives none.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || n < 1) return std::nullopt;
  return n;
}

}  // namespace

std::optional<PageRange> PageRange::parse(std::string_view text) {
  PageRange range;
  range.text_ = std::string(text);
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    // Each comma-separated item; the last runs to the end, and an empty one (a trailing or doubled
    // comma) fails the whole parse.
    const std::string_view item = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
    const size_t dash = item.find('-');
    std::optional<int> first, last;
    if (dash == std::string_view::npos) {
      first = last = page_number(item);
    } else {
      first = page_number(item.substr(0, dash));
      // A dash with nothing after it ("5-") runs to INT_MAX: every page from 5 on.
      last = dash + 1 == item.size() ? std::optional<int>(INT_MAX) : page_number(item.substr(dash + 1));
    }
    // A reversed span ("7-3") or any bad item rejects the whole text.
    if (!first || !last || *first > *last) return std::nullopt;
    range.spans_.push_back({*first, *last});
    if (comma == std::string_view::npos) return range;
    start = comma + 1;
  }
}

bool PageRange::contains(int page) const {
  // A range without spans (one never parsed) holds every page.
  if (spans_.empty()) return true;
  for (const Span& s : spans_)
    if (page >= s.first && page <= s.last) return true;
  return false;
}

int PageRange::last_named() const {
  int last = 0;
  // An open span counts by its first page: "2-4,9-" gives 9.
  for (const Span& s : spans_) last = std::max(last, s.last == INT_MAX ? s.first : s.last);
  return last;
}

}  // namespace penscope
