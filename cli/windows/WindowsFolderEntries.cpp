/*
 * Answers what WildcardPath::Expand asks about Windows folders. EntriesOf lists a folder through a
 * find handle, sorts the names without regard to case and returns them as UTF-8. Expand folds both
 * the typed pattern and each listed name with Folded before matching them, and calls Exists only
 * for paths with parts typed after the last wildcard.
 */
#include "cli/windows/WindowsFolderEntries.h"

#include <windows.h>

#include <algorithm>
#include <string_view>

#include "platform/windows/WideText.h"
#include "platform/windows/WindowsError.h"

namespace lumvex {

namespace {

// Ends a directory search once, however its listing ends.
class FindHandle {
 public:
  explicit FindHandle(HANDLE handle) : handle_(handle) {}
  // A copy would close the same search handle a second time.
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  ~FindHandle() {
    if (Valid()) FindClose(handle_);
  }
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

// The codes of a folder that is not there (or is a file): it has no entries to match.
bool NoSuchFolder(DWORD code) {
  // The root of an empty drive, which has no "." or ".." entry, also gives ERROR_FILE_NOT_FOUND
  // and so counts as having no entries.
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_DIRECTORY ||
         code == ERROR_INVALID_NAME || code == ERROR_BAD_NETPATH || code == ERROR_BAD_NET_NAME;
}

// Compares character codes with case ignored: "a.txt" comes before "B.txt", although 'B' (66) is
// below 'a' (97).
bool IsLess(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                              static_cast<int>(b.size()), TRUE) == CSTR_LESS_THAN;
}

}  // namespace

std::vector<WildcardPath::Folders::Entry> WindowsFolderEntries::EntriesOf(
    const std::string& folder) {
  WIN32_FIND_DATAW found{};
  // The "*" is added without a separator, so `folder` must bring its own: "su\" becomes "su\*",
  // and "" becomes "*", the current folder.
  const FindHandle search(FindFirstFileExW(WideText::ForFileCall(folder + "*").c_str(),
                                           FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                           FIND_FIRST_EX_LARGE_FETCH));
  if (!search.Valid()) {
    if (NoSuchFolder(GetLastError())) return {};
    throw WindowsError::Last(folder.empty() ? "." : folder);
  }
  std::vector<std::pair<std::wstring, bool>> entries;
  do {
    const std::wstring_view name = found.cFileName;
    // In a do-while, continue still runs the condition, so the search moves on to the next entry.
    if (name == L"." || name == L"..") continue;
    entries.emplace_back(name, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
  } while (FindNextFileW(search.Get(), &found));
  // FindNextFileW returns false both at the end and on an error; only this code tells them apart,
  // and a listing cut short is thrown away.
  if (GetLastError() != ERROR_NO_MORE_FILES) throw WindowsError::Last(folder);
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return IsLess(a.first, b.first); });
  std::vector<Entry> listed;
  listed.reserve(entries.size());
  for (const auto& [name, isFolder] : entries) listed.push_back({WideText::ToUtf8(name), isFolder});
  return listed;
}

// The file system's own comparison upper-cases each character by itself, with no language's
// rules: so does the invariant locale's simple mapping.
std::string WindowsFolderEntries::Folded(std::string_view name) {
  std::wstring wide = WideText::FromUtf8(name);
  // LCMapStringEx fails on a length of zero, so an empty name returns early.
  if (wide.empty()) return {};
  std::wstring upper(wide.size(), L'\0');
  const int length = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.c_str(),
                                   static_cast<int>(wide.size()), upper.data(),
                                   static_cast<int>(upper.size()), nullptr, nullptr, 0);
  // When the mapping fails the name is returned unfolded and then matches only in the case it has.
  if (length <= 0) return std::string(name);
  upper.resize(static_cast<std::size_t>(length));
  return WideText::ToUtf8(upper);
}

bool WindowsFolderEntries::Exists(const std::string& path) {
  // Files and folders both count; a path whose attributes cannot be read counts as absent, and
  // Expand drops it.
  return GetFileAttributesW(WideText::ForFileCall(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace lumvex
