#pragma once
// Win32Layout: a control's place from WindowLayout as Windows takes it, a RECT in the client area;
// a drop-down list's is as high as the list it opens, which Windows reads from the box's height.

#include <windows.h>

#include <string_view>

#include "ui/WindowLayout.h"

namespace lumvex {

struct Win32Layout {
  // A control's id: the row of its part in WindowLayout's table, counted from kFirstId. The
  // strip and the logo have ids too but no window: the window paints them.
  static constexpr int kFirstId = 101;
  static constexpr int IdOf(std::string_view name) {
    return kFirstId + WindowLayout::IndexOf(name);
  }
  // `width` and `height`: the client area in pixels; `dpi`: the window's dots per inch.
  static RECT Of(const WindowPart& part, int width, int height, int dpi);
  static RECT Of(std::string_view name, int width, int height, int dpi) {
    return Of(WindowLayout::Part(name), width, height, dpi);
  }
};

}  // namespace lumvex
