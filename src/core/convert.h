// Numeric conversions: the one way a double becomes an integer, and the angle factors of
// the plotter's instructions.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace penscope {

// Truncation toward zero, clamped to the target range, NaN to 0: a huge or non-finite value
// from a plot file never reaches undefined behaviour.
template <typename Int>
constexpr Int truncate_to(double value) {
  if (!(value == value)) return 0;  // NaN
  constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
  constexpr double hi = static_cast<double>(std::numeric_limits<Int>::max());
  if (value <= lo) return std::numeric_limits<Int>::min();
  if (value >= hi) return std::numeric_limits<Int>::max();
  return static_cast<Int>(value);
}

// Degrees and radians as the instructions (arcs, wedges, hatching, CP, DI, SL) convert
// them; the kernel's own angle unit has a factor of its own (kDegreesToRadians).
inline constexpr double kRadiansPerDegree = 0.0174532925239284;
inline constexpr double kDegreesPerRadian = 57.2957795;

}  // namespace penscope
