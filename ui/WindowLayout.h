#pragma once
// WindowLayout: where each control of the main window goes, one row a control: its name, the text
// it shows, its place in the layout designed at 96 dots per inch (client area 386 x 291) and the
// window edges it keeps its distance to when the window is resized. Place() scales a row for the
// screen's density and stretches it by its anchors. Both windows (Qt and Win32) place and caption
// their controls from this table; a new control is one more row (and its creation in each view).

#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ui/WindowTexts.h"

namespace lumvex {

// A rectangle in pixels: its top left corner and its size.
struct LayoutRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const LayoutRect&) const = default;
};

// The window edges a control keeps its distance to. Left and right: it widens with the window;
// right alone: it follows the right edge at its width; likewise top and bottom.
enum Anchor : unsigned {
  kAnchorLeft = 1,
  kAnchorTop = 2,
  kAnchorRight = 4,
  kAnchorBottom = 8,
  kAnchorTopLeft = kAnchorLeft | kAnchorTop,
  kAnchorTopRight = kAnchorTop | kAnchorRight,
  kAnchorTopLeftRight = kAnchorLeft | kAnchorTop | kAnchorRight,
  kAnchorAll = kAnchorLeft | kAnchorTop | kAnchorRight | kAnchorBottom,
};

struct WindowPart {
  // The component's name: the Qt widget's object name, and on Win32 the row's place gives the
  // control's id (WindowLayout::IndexOf).
  std::string_view name;
  // The text it shows when the window opens; nullptr: none, or one the window logic sets.
  const char* caption;
  LayoutRect design;  // at 96 dpi in the designed client area
  unsigned anchors;
  // A drop-down list: the height of the list it opens (Win32 sizes the box by it; the box itself
  // takes the font's height). 0 for every other control.
  int listHeight = 0;
};

class WindowLayout {
 public:
  static constexpr int kClientWidth = 386;
  static constexpr int kClientHeight = 291;
  static constexpr int kDesignDpi = 96;

  // In the order the controls are stacked, from bottom to top.
  static constexpr WindowPart kParts[] = {
      // The coloured strip across the top; Image1, the banner logo, lies over its left end, and
      // the run's progress bar in its empty right part, shown only while a run goes on.
      {"Label2", nullptr, {0, 0, 386, 38}, kAnchorTopLeftRight},
      // The labels are as high as a check box, centred where a 13-pixel line of the window's
      // font lies: a Chinese glyph drawn from a linked font reaches below that line, and a
      // label only as high as the line cut off its last rows.
      {"Label1", WindowTexts::kKeywordLabel, {7, 78, 36, 19}, kAnchorTopLeft},
      {"Image1", nullptr, {0, 0, 185, 38}, kAnchorTopLeft},
      {"progressBar", nullptr, {195, 27, 183, 5}, kAnchorTopLeftRight},
      // The log: from below the controls to the bottom edge (it gives up the top of its height to
      // the rows of the result's matching, format and layout, so the window keeps its designed
      // size).
      {"Memo1", nullptr, {0, 156, 386, 135}, kAnchorAll},
      {"btnSelect", WindowTexts::kSelectCaption, {49, 44, 144, 25}, kAnchorTopLeft},
      {"edtKeyword", nullptr, {49, 78, 90, 21}, kAnchorTopLeftRight},
      // In the keyword's row, between the field and 搜索 (the field gives up the room): the list
      // and the letter case belong to the keyword.
      {"btnList", WindowTexts::kListCaption, {143, 76, 76, 25}, kAnchorTopRight},
      {"chkIgnoreCase", WindowTexts::kIgnoreCaseText, {223, 80, 77, 17}, kAnchorTopRight},
      {"btnSearch", WindowTexts::kSearchCaption, {303, 76, 75, 25}, kAnchorTopRight},
      // The result's encoding, right of the file button.
      {"Label3", WindowTexts::kEncodingLabel, {203, 47, 48, 19}, kAnchorTopRight},
      {"cboEncoding", nullptr, {255, 46, 123, 21}, kAnchorTopRight, 120},
      // A row of its own below the keyword's: how a keyword matches, under the field it belongs
      // to, and the result's format under its encoding, the two settings of the result side by
      // side on the right.
      {"chkWholeCell", WindowTexts::kWholeCellText, {49, 110, 112, 17}, kAnchorTopLeft},
      {"Label4", WindowTexts::kFormatLabel, {203, 109, 48, 19}, kAnchorTopRight},
      {"cboFormat", nullptr, {255, 108, 123, 21}, kAnchorTopRight, 60},
      // One more row: how the result's records are laid out, under the whole-cell box.
      {"chkWithSource", WindowTexts::kWithSourceText, {49, 133, 80, 17}, kAnchorTopLeft},
      {"chkHeader", WindowTexts::kHeaderText, {133, 133, 80, 17}, kAnchorTopLeft},
  };

  static constexpr std::span<const WindowPart> Parts() { return kParts; }
  // The row of the control named `name`; at compile time a name not in the table does not build.
  static constexpr int IndexOf(std::string_view name) {
    for (int i = 0; i < static_cast<int>(std::size(kParts)); ++i) {
      if (kParts[i].name == name) return i;
    }
    throw std::out_of_range("no window part named " + std::string(name));
  }
  static constexpr const WindowPart& Part(std::string_view name) { return kParts[IndexOf(name)]; }

  // Where `part` goes in a client area of `width` x `height` pixels at `dpi` dots per inch.
  static LayoutRect Place(const WindowPart& part, int width, int height, int dpi);
  // A length of the 96-dpi layout at `dpi`, rounded to the nearest pixel (halves away from zero,
  // as Windows' MulDiv rounds).
  static int Scale(int length, int dpi);
};

}  // namespace lumvex
