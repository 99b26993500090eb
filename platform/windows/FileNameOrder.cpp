#include "platform/common/FileNameOrder.h"

#include <windows.h>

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

FileNameOrder::FileNameOrder(std::string_view name)
    : name_(name), wide_(WideText::FromUtf8(name)) {}

int FileNameOrder::CompareTo(const FileNameOrder& other) const {
  if (const LogicalCompare compare = Logical()) {
    const int order = compare(wide_.c_str(), other.wide_.c_str());
    if (order != 0) return Sign(order);
  }
  // Names Explorer counts as equal ("a" and "A" on a case-insensitive system): their bytes decide.
  return Sign(name_.compare(other.name_));
}

}  // namespace lumvex
