#include "platform/common/FileNameOrder.h"

#include <windows.h>

#include <string>

#include "platform/windows/WideText.h"

namespace lumvex {

namespace {

using LogicalCompare = int(WINAPI*)(const wchar_t*, const wchar_t*);

// StrCmpLogicalW, loaded from the system folder when a folder is first listed: linking shlwapi
// would load it (and what it needs) into every start of lumvex-search. Null when it is missing.
LogicalCompare Logical() {
  static const LogicalCompare compare = [] {
    const HMODULE shlwapi = LoadLibraryExW(L"shlwapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (shlwapi == nullptr) return LogicalCompare{nullptr};
    return reinterpret_cast<LogicalCompare>(
        reinterpret_cast<void*>(GetProcAddress(shlwapi, "StrCmpLogicalW")));
  }();
  return compare;
}

int Sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

int FileNameOrder::Compare(std::string_view a, std::string_view b) {
  const std::wstring wideA = WideText::FromUtf8(a);
  const std::wstring wideB = WideText::FromUtf8(b);
  if (const LogicalCompare compare = Logical()) {
    const int order = compare(wideA.c_str(), wideB.c_str());
    if (order != 0) return Sign(order);
  }
  // Names Explorer counts as equal ("a" and "A" on a case-insensitive system): their bytes decide.
  return Sign(a.compare(b));
}

}  // namespace lumvex
