#include "ui/win32/FileChooser.h"

#include <commdlg.h>

#include "engine/source/SourceKind.h"
#include "platform/windows/WideText.h"

namespace lumvex {

namespace {

// Room for a great many chosen names (the dialog answers FNERR_BUFFERTOOSMALL beyond it).
constexpr std::size_t kAnswerUnits = 1 << 20;

}  // namespace

namespace {

// The files the program searches as SourceKind lists them ("txt;csv;tsv;xlsx;xlsm" with
// "*.txt;*.csv;*.tsv;*.xlsx;*.xlsm;"), ended by its NUL.
std::wstring SearchedFilesFilter() {
  std::wstring names;
  std::wstring patterns;
  for (const std::string_view extension : SourceKind::SearchedExtensions()) {
    const std::wstring wide(extension.begin(), extension.end());  // ASCII
    names += (names.empty() ? L"" : L";") + wide;
    patterns += L"*." + wide + L";";
  }
  return names + L'\0' + patterns + L'\0';
}

}  // namespace

// The files searched, then csv, txt and every file.
const std::wstring& FileChooser::Filters() {
  static const std::wstring filters =
      SearchedFilesFilter() + std::wstring(L"csv\0*.csv\0txt\0*.txt\0*\0*\0\0", 24);
  return filters;
}

// A keyword list is read from the same kinds (KeywordListFile), then csv, txt and every file.
const std::wstring& FileChooser::ListFilters() {
  static const std::wstring filters = Filters();
  return filters;
}

std::vector<std::string> FileChooser::ChosenPaths(std::wstring_view answer) {
  std::vector<std::wstring> parts;
  std::size_t start = 0;
  // An empty part marks the end of the answer. Without a closing NUL, the last part runs to the
  // end of the view.
  while (start < answer.size() && answer[start] != L'\0') {
    const std::size_t end = std::min(answer.find(L'\0', start), answer.size());
    parts.emplace_back(answer.substr(start, end - start));
    start = end + 1;
  }
  std::vector<std::string> paths;
  if (parts.size() == 1) {
    paths.push_back(WideText::ToUtf8(parts[0]));
    return paths;
  }
  // "C:\d", "a.txt", "b.txt" give C:\d\a.txt and C:\d\b.txt; a root such as "C:\" already ends in
  // a backslash and gets no second one. An empty answer gives no paths.
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::wstring& folder = parts[0];
    const bool ended = !folder.empty() && folder.back() == L'\\';
    paths.push_back(WideText::ToUtf8(folder + (ended ? L"" : L"\\") + parts[i]));
  }
  return paths;
}

namespace {

// The dialog's answer (a folder and names, or one full path), or nothing when it was cancelled.
std::optional<std::wstring> Ask(HWND owner, const std::wstring& filters, DWORD flags) {
  std::wstring answer(kAnswerUnits, L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filters.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = answer.data();
  dialog.nMaxFile = static_cast<DWORD>(answer.size());
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | flags;
  if (!GetOpenFileNameW(&dialog)) return std::nullopt;
  return answer;
}

}  // namespace

std::optional<std::vector<std::string>> FileChooser::Show(HWND owner) {
  const std::optional<std::wstring> answer = Ask(owner, Filters(), OFN_ALLOWMULTISELECT);
  if (!answer) return std::nullopt;
  return ChosenPaths(*answer);
}

std::optional<std::string> FileChooser::ShowForOne(HWND owner) {
  const std::optional<std::wstring> answer = Ask(owner, ListFilters(), OFN_FILEMUSTEXIST);
  if (!answer) return std::nullopt;
  return WideText::ToUtf8(answer->c_str());
}

}  // namespace lumvex
