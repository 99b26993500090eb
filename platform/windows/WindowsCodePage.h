#pragma once
// WindowsCodePage: the legacy code page on Windows: the system's ANSI code page (GetACP), or one
// named by LUMVEX_ENCODING or --encoding as a number (936) or a name (CP936, GBK, BIG5,
// WINDOWS-1252, SHIFT_JIS, ...). Its tables come from Windows' own conversion.

#include <optional>
#include <string>

#include "engine/text/CodePage.h"

namespace lumvex {

class WindowsCodePage {
 public:
  // The code page number a name stands for (case and "-" or "_" do not matter); none when the
  // name is not one Windows knows.
  static std::optional<unsigned> Number(const std::string& name);

  // Builds the code page's tables. Throws std::invalid_argument for an unknown name and for a
  // code page with characters longer than two bytes (UTF-8, GB18030, ISO-2022), and
  // UnsuitableCodePage (naming it as given) for one that does not keep the ASCII bytes (EBCDIC).
  static CodePage Open(const std::string& name);

  // LUMVEX_ENCODING when set, else "CP" + the ANSI code page. A system whose ANSI code page is
  // UTF-8 (a Windows option) still needs a legacy page for the lines that are not UTF-8: CP1252.
  static std::string SystemName();
};

}  // namespace lumvex
