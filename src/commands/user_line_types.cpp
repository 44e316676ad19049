// UL (HP-GL/2, with --hpgl2): dash patterns of the user's own for LT 1 to 8. LT then draws
// them by the same rules as the built-in ones: a pattern scale from the length, whole
// pixels along the line's longer axis, and an adaptive (negative) type left alone.
#include <algorithm>
#include <cmath>

#include "commands/commands.h"
#include "gfx/gfx.h"

namespace penscope {

namespace {

constexpr int kMaxGaps = 20;

}  // namespace

void user_line_type_handler(Run& run) {
  auto& types = run.hpgl2_state.user_line_types;
  double value;
  if (!get_val(run, value)) {
    types.fill(UserLineType{});
    return;
  }
  const int index = std::min(std::abs(truncate_to<int>(value)), 1000);
  UserLineType row;
  while (row.count < kMaxGaps && get_val(run, value)) row.gaps[row.count++] = value;
  double extra;
  while (get_val(run, extra)) {
  }
  if (index < 1 || index > 8) return;
  if (row.count == 0) {
    types[static_cast<size_t>(index - 1)] = UserLineType{};  // the built-in pattern again
    return;
  }
  // Stretches are lengths: none may be negative, and together they must have some.
  double total = 0;
  for (int k = 0; k < row.count; ++k) {
    if (!(row.gaps[k] >= 0)) return;
    total += row.gaps[k];
  }
  if (!(total > 0) || !std::isfinite(total)) return;
  types[static_cast<size_t>(index - 1)] = row;
}

void hpgl2_line_type_handler(Run& run) {
  double type;
  if (!get_val(run, type)) {
    run.kernel.gfx_set_line_style(1, 0.0);
    return;
  }
  const int n = type >= 1 && type < 9 ? truncate_to<int>(type) : 0;
  const UserLineType* row = n > 0 ? &run.hpgl2_state.user_line_types[static_cast<size_t>(n - 1)] : nullptr;
  if (row == nullptr || row->count == 0) {
    set_line_type(run, type);
    return;
  }
  double length = 0;
  if (get_val(run, length)) length = std::max(std::min(length, 127.9999), 0.0);
  run.kernel.gfx_set_user_line_style(*row, length);
}

}  // namespace penscope
