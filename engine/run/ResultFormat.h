#pragma once
// ResultFormat: the kind of file a run writes its result as: text lines (.csv), each line's
// bytes plus CR LF, or an Excel workbook (.xlsx) whose rows are the records cut into cells, every
// cell text, so a spreadsheet keeps long ID numbers and leading zeros as they were.

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

namespace lumvex {

enum class ResultFormat : unsigned char { kCsv, kWorkbook };

// The name of each format in the saved settings, and the result file's extension.
constexpr std::string_view ResultFormatName(ResultFormat format) {
  return format == ResultFormat::kWorkbook ? "xlsx" : "csv";
}

constexpr std::optional<ResultFormat> ResultFormatNamed(std::string_view name) {
  for (const ResultFormat format : {ResultFormat::kCsv, ResultFormat::kWorkbook}) {
    if (ResultFormatName(format) == name) return format;
  }
  return std::nullopt;
}

// Whether `path` names a workbook: it ends in ".xlsx", in any letter case.
inline bool NamesWorkbook(std::string_view path) {
  static constexpr std::string_view kEnding = ".xlsx";
  if (path.size() <= kEnding.size()) return false;
  return std::equal(
      kEnding.begin(), kEnding.end(), path.end() - kEnding.size(),
      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace lumvex
