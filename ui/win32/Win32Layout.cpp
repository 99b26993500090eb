#include "ui/win32/Win32Layout.h"

#include <algorithm>

namespace lumvex {

namespace {

RECT At(int x, int y, int width, int height) {
  return RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
}

}  // namespace

int Win32Layout::Scale(int length, int dpi) { return MulDiv(length, dpi, 96); }

Win32Layout Win32Layout::For(int width, int height, int dpi) {
  const auto s = [dpi](int length) { return Scale(length, dpi); };
  // What the window grew by beyond its designed size: the right-anchored controls follow it.
  const int extra = width - s(kClientWidth);
  Win32Layout layout{};
  layout.strip = At(0, 0, width, s(38));
  layout.logo = At(0, 0, s(185), s(38));
  layout.progress = At(s(195), s(27), width - s(203), s(5));
  layout.label = At(s(7), s(81), s(36), s(13));
  layout.select = At(s(49), s(44), s(144), s(25));
  layout.keyword = At(s(49), s(78), s(90) + extra, s(21));
  layout.list = At(s(143) + extra, s(76), s(76), s(25));
  layout.ignoreCase = At(s(223) + extra, s(80), s(77), s(17));
  layout.search = At(s(303) + extra, s(76), s(75), s(25));
  layout.encodingLabel = At(s(203) + extra, s(50), s(48), s(13));
  // A drop-down list's height is that of its list: the box itself takes the font's height.
  layout.encoding = At(s(255) + extra, s(46), s(123), s(120));
  layout.memo = At(0, s(107), width, height - s(107));
  return layout;
}

}  // namespace lumvex
