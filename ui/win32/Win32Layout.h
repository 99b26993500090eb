#pragma once
// Win32Layout: where each control of the main window goes, from the layout at 96 dots per inch
// (client area 386 x 291), scaled for the monitor's DPI and stretched by the anchors when the
// window is resized.

#include <windows.h>

namespace lumvex {

struct Win32Layout {
  static constexpr int kClientWidth = 386;
  static constexpr int kClientHeight = 291;

  RECT strip;          // Label2: the coloured strip, left, top and right anchored
  RECT logo;           // Image1: the banner logo over the strip's left end
  RECT progress;       // the run's progress bar inside the strip
  RECT label;          // Label1: "关键字"
  RECT select;         // btnSelect
  RECT keyword;        // edtKeyword: left, top and right anchored
  RECT list;           // btnList: right of edtKeyword, top and right anchored
  RECT ignoreCase;     // chkIgnoreCase: between btnList and btnSearch, top and right anchored
  RECT search;         // btnSearch: top and right anchored
  RECT encodingLabel;  // "结果编码": top and right anchored, right of btnSelect
  RECT encoding;       // the result encoding choice beside it; its list drops below
  RECT memo;           // Memo1: from below the controls to the bottom edge, anchored on all sides

  // `width` and `height`: the client area in pixels; `dpi`: the window's dots per inch.
  static Win32Layout For(int width, int height, int dpi);
  // A length of the 96-dpi layout at `dpi`.
  static int Scale(int length, int dpi);
};

}  // namespace lumvex
