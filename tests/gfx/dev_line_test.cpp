#include <gtest/gtest.h>

#include "gfx/gfx.h"
#include "gfx/test_screen.h"

namespace penscope::testing {
namespace {

TEST(DevLine, Shapes) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
    Pixels expected;
  };
  const Case cases[] = {
      {"shallow", 0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {"shallow reversed", 3, 1, 0, 0, {{3, 1}, {2, 1}, {1, 0}, {0, 0}}},
      {"shallow falling", 3, 0, 0, 1, {{3, 0}, {2, 0}, {1, 1}, {0, 1}}},
      {"steep", 0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
      {"steep reversed", 1, 3, 0, 0, {{1, 3}, {1, 2}, {0, 1}, {0, 0}}},
      {"steep leftward", 1, 0, 0, 3, {{1, 0}, {1, 1}, {0, 2}, {0, 3}}},
      {"diagonal", 2, 2, 6, 6, {{2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}}},
      {"anti-diagonal", 6, 2, 2, 6, {{6, 2}, {5, 3}, {4, 4}, {3, 5}, {2, 6}}},
      {"horizontal", 5, 4, 1, 4, {{1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}}},
      {"vertical", 7, 1, 7, 4, {{7, 1}, {7, 2}, {7, 3}, {7, 4}}},
      {"single point", 5, 5, 5, 5, {{5, 5}}},
      // The error reaching the major length exactly already steps.
      {"half slope", 0, 0, 2, 1, {{0, 0}, {1, 1}, {2, 1}}},
      {"steep half slope", 0, 0, 1, 2, {{0, 0}, {1, 1}, {1, 2}}},
      // 5 across, 2 up: the error steps at the second and fourth pixel.
      {"longer shallow", 0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
  };
  for (const Case& c : cases) {
    TestScreen screen(19, 19);
    screen.kernel.dev_line(c.x1, c.y1, c.x2, c.y2, 1);
    EXPECT_EQ(screen.lit(), c.expected) << c.name;
  }
}

// Long lines at every slope and in every direction: after n steps along the major axis the
// minor axis has moved floor((2 * minor * n + major) / (2 * major)), the rule of the short
// cases above, however the walk is split up.
TEST(DevLine, LongLinesAtEverySlope) {
  for (const int length : {16, 17, 40, 63})
    for (int minor = 0; minor <= length; ++minor)
      for (int direction = 0; direction < 8; ++direction) {
        const int sx = direction & 1 ? -1 : 1, sy = direction & 2 ? -1 : 1;
        const bool y_major = (direction & 4) != 0;
        const int dx = sx * (y_major ? minor : length), dy = sy * (y_major ? length : minor);
        if (y_major && minor == length) continue;  // a diagonal is x-major, drawn above
        Pixels expected;
        for (int n = 0; n <= length; ++n) {
          const int along = n, across = (2 * minor * n + length) / (2 * length);
          expected += Pixels{{70 + (y_major ? sx * across : sx * along), 70 + (y_major ? sy * along : sy * across)}};
        }
        TestScreen screen(139, 139);
        screen.kernel.dev_line(70, 70, 70 + dx, 70 + dy, 1);
        EXPECT_EQ(screen.lit(), expected) << length << " by " << minor << ", direction " << direction;
      }
}

TEST(DevLine, RowsCountUpFromTheBottomAndColourMapsToAValue) {
  TestScreen screen(19, 19);
  Kernel& k = screen.kernel;
  k.dev_line(0, 0, 0, 0, 9);
  EXPECT_EQ(screen.surface.pixel(0, 19), 9);
  k.dev_line(3, 19, 3, 19, 4);
  EXPECT_EQ(screen.surface.pixel(3, 0), 4);
  k.dev_line(0, 0, 0, 0, -4);  // a negative colour writes the background
  EXPECT_EQ(screen.surface.pixel(0, 19), 0);
}

TEST(DevLine, PixelsOffTheSurfaceAreDropped) {
  TestScreen screen(19, 19);
  screen.kernel.dev_line(-5, 10, 40, 10, 1);
  screen.kernel.dev_line(2, -100000000, 2, 100000000, 1);  // beyond 16 bits: clamped
  Pixels expected = segment(0, 10, 19, 10);
  expected += segment(2, 0, 2, 19);
  EXPECT_EQ(screen.lit(), expected);
}

}  // namespace
}  // namespace penscope::testing
