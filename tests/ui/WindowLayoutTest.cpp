// The window's layout table without a toolkit: each row found by its name, lengths scaled as
// Windows scales them, and the controls designed to reach an edge of the client area reaching it
// at every density and size.

#include "ui/WindowLayout.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace lumvex {
namespace {

TEST(WindowLayoutTest, EachRowIsFoundByItsOwnName) {
  const auto parts = WindowLayout::Parts();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // A second row of the same name would place one control twice and give two Win32 controls
    // one id.
    EXPECT_EQ(WindowLayout::IndexOf(parts[i].name), static_cast<int>(i)) << parts[i].name;
  }
  EXPECT_THROW(WindowLayout::Part("btnNone"), std::out_of_range);
}

TEST(WindowLayoutTest, ScalesToTheNearestPixelHalvesAwayFromZero) {
  struct Case {
    int length, dpi, scaled;
  };
  const Case cases[] = {
      {386, 96, 386}, {185, 144, 278}, {203, 144, 305}, {1, 144, 2},
      {11, 120, 14},  {7, 110, 8},     {-11, 144, -17}, {-1, 120, -1},
      {0, 480, 0},    {291, 168, 509}, {107, 168, 187}, {2147483, 192, 4294966},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowLayout::Scale(c.length, c.dpi), c.scaled) << c.length << " at " << c.dpi;
  }
}

// One axis of a part as the window grows by `grown` pixels from its designed size at `dpi`:
// anchored at both ends it widens by exactly that, at the far end alone it moves by exactly that,
// otherwise it stays; one designed to reach the far edge reaches it, with no gap or overhang left
// by rounding.
void ExpectAxisFollows(const char* axis, int start0, int length0, int start, int length, int client,
                       int grown, bool nearEnd, bool farEnd, bool reachesEdge) {
  SCOPED_TRACE(axis);
  if (nearEnd && farEnd) {
    EXPECT_EQ(start, start0);
    EXPECT_EQ(length, length0 + grown);
  } else if (farEnd) {
    EXPECT_EQ(start, start0 + grown);
    EXPECT_EQ(length, length0);
  } else {
    EXPECT_EQ(start, start0);
    EXPECT_EQ(length, length0);
  }
  if (reachesEdge && farEnd) {
    EXPECT_EQ(start + length, client);
  }
}

TEST(WindowLayoutTest, AnchorsHoldAtEveryDensity) {
  for (int dpi = 96; dpi <= 480; ++dpi) {
    const int width0 = WindowLayout::Scale(WindowLayout::kClientWidth, dpi);
    const int height0 = WindowLayout::Scale(WindowLayout::kClientHeight, dpi);
    for (const WindowPart& part : WindowLayout::Parts()) {
      const LayoutRect& d = part.design;
      const LayoutRect designed = WindowLayout::Place(part, width0, height0, dpi);
      for (const int grown : {0, 1, 517}) {
        SCOPED_TRACE(std::string(part.name) + " at " + std::to_string(dpi) + " dpi, grown by " +
                     std::to_string(grown));
        const LayoutRect r = WindowLayout::Place(part, width0 + grown, height0 + grown, dpi);
        ExpectAxisFollows("across", designed.x, designed.width, r.x, r.width, width0 + grown, grown,
                          part.anchors & kAnchorLeft, part.anchors & kAnchorRight,
                          d.x + d.width == WindowLayout::kClientWidth);
        ExpectAxisFollows("down", designed.y, designed.height, r.y, r.height, height0 + grown,
                          grown, part.anchors & kAnchorTop, part.anchors & kAnchorBottom,
                          d.y + d.height == WindowLayout::kClientHeight);
      }
    }
  }
}

}  // namespace
}  // namespace lumvex
