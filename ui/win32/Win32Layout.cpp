/*
 * Turns a part's placed position and size into the edges of a RECT.
 */
#include "ui/win32/Win32Layout.h"

namespace lumvex {

RECT Win32Layout::Of(const WindowPart& part, int width, int height, int dpi) {
  const LayoutRect place = WindowLayout::Place(part, width, height, dpi);
  // Place has already applied the dpi to its height; listHeight is still unscaled, so only it is
  // scaled here.
  const int tall = part.listHeight > 0 ? WindowLayout::Scale(part.listHeight, dpi) : place.height;
  return RECT{place.x, place.y, place.x + place.width, place.y + tall};
}

}  // namespace lumvex
