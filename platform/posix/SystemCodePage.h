#pragma once
// SystemCodePage: which legacy code page decodes the lines that are not UTF-8. Linux has no
// system ANSI code page, so it is taken from the locale: its own character set when that is
// neither UTF-8 nor ASCII, else the code page Windows uses for the locale's language, so records
// exported on a Windows machine of that language decode correctly.

#include <string>
#include <string_view>

namespace lumvex {

// The iconv name of the legacy code page. `override` (LUMVEX_ENCODING) wins when not empty;
// `locale` is a locale name such as "zh_CN.UTF-8", "sr_RS@latin", "C" or "" (none set).
std::string CodePageForLocale(std::string_view override, std::string_view locale);

// The code page for this process: LUMVEX_ENCODING, else the locale named by LC_ALL, LC_CTYPE
// or LANG (the first that is set). A locale character set that iconv does not know is passed
// over in favour of the language's Windows code page.
std::string SystemCodePageName();

}  // namespace lumvex
