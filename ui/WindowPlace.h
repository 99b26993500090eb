#pragma once
// WindowPlace: where the main window stood and how big it was when it was last closed, kept as
// a setting between starts of the program: written as text, read back, and fitted to the screens
// there are now, since a monitor may have been removed or made smaller in the meantime.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ui/WindowLayout.h"

namespace lumvex {

struct WindowPlace {
  // The corner is the window frame's top left corner on the desktop; the size is the toolkit's
  // own (Qt: the client area; Win32: the whole window), in the toolkit's units.
  LayoutRect rect;
  // Maximised when closed: it opens maximised, and `rect` is where it goes when restored.
  bool maximized = false;

  bool operator==(const WindowPlace&) const = default;

  // "x,y,width,height", then ",maximized" when it is.
  std::string Text() const;
  // The place that Text() wrote; nothing for text that is no such place (written by another
  // version of the program, or edited by hand), or for a size that is not positive.
  static std::optional<WindowPlace> Parse(std::string_view text);

  // Where the window goes on `screens` (each screen's work area): as it is while its title bar
  // can be reached on one of them, made no bigger than that screen; nothing when it would lie
  // off every screen.
  std::optional<WindowPlace> FittedTo(std::span<const LayoutRect> screens) const;
};

}  // namespace lumvex
