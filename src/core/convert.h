// The one way a double becomes an integer: truncation toward zero, clamped to the target
// range, NaN to 0. A huge or non-finite value from a plot file never reaches undefined
// behaviour.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace penscope {

template <typename Int>
constexpr Int truncate_to(double value) {
  if (!(value == value)) return 0;  // NaN
  constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
  constexpr double hi = static_cast<double>(std::numeric_limits<Int>::max());
  if (value <= lo) return std::numeric_limits<Int>::min();
  if (value >= hi) return std::numeric_limits<Int>::max();
  return static_cast<Int>(value);
}

}  // namespace penscope
