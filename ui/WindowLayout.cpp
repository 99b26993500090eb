#include "ui/WindowLayout.h"

#include <algorithm>
#include <cstdint>

namespace lumvex {

namespace {

struct Span {
  int start;
  int length;
};

// One axis of a part: `start` and `length` designed in a client of `designed` pixels at 96 dpi,
// placed in a client of `actual` pixels. A part anchored at both ends gives back the scaled room
// the design leaves beside it, so one designed to span the client spans it at every density; one
// anchored at the far end alone moves by what the client grew beyond its scaled design.
Span PlaceAxis(int start, int length, int designed, int actual, bool nearEnd, bool farEnd,
               int dpi) {
  const auto s = [dpi](int pixels) { return WindowLayout::Scale(pixels, dpi); };
  if (nearEnd && farEnd) return {s(start), std::max(0, actual - s(designed - length))};
  if (farEnd) return {s(start) + actual - s(designed), s(length)};
  return {s(start), s(length)};
}

}  // namespace

int WindowLayout::Scale(int length, int dpi) {
  const std::int64_t product = static_cast<std::int64_t>(length) * dpi;
  const std::int64_t half = kDesignDpi / 2;
  return static_cast<int>(product >= 0 ? (product + half) / kDesignDpi
                                       : (product - half) / kDesignDpi);
}

LayoutRect WindowLayout::Place(const WindowPart& part, int width, int height, int dpi) {
  const LayoutRect& d = part.design;
  const Span across = PlaceAxis(d.x, d.width, kClientWidth, width, part.anchors & kAnchorLeft,
                                part.anchors & kAnchorRight, dpi);
  const Span down = PlaceAxis(d.y, d.height, kClientHeight, height, part.anchors & kAnchorTop,
                              part.anchors & kAnchorBottom, dpi);
  return LayoutRect{across.start, down.start, across.length, down.length};
}

}  // namespace lumvex
