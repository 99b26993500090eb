#pragma once
// KeywordListEditor: the behaviour of the keyword list editor, written once for every toolkit. A
// front end shows its texts, a multi-line field holding the list (one keyword a line) with the
// count under it, and buttons to load a file, to clear, to confirm and to cancel, and a check box
// that keeps a loaded list's first row (a .csv's, .tsv's or workbook's row of column titles,
// skipped unless it is kept); it asks this class what the count and the check box say and what a
// chosen file holds. Ticking the box after a load reads the file again with its first row.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/source/KeywordListText.h"

namespace lumvex {

class KeywordListEditor {
 public:
  static constexpr const char* kTitle = "关键字列表";
  static constexpr const char* kHint =
      "每行一个关键字。可粘贴从 Excel 或记事本复制的一列，也可从 .txt、.csv 文件或 Excel "
      "工作簿载入其第一列。";
  static constexpr const char* kLoadText = "从文件载入…";
  static constexpr const char* kClearText = "清空列表";
  static constexpr const char* kOkText = "确定";
  static constexpr const char* kCancelText = "取消";
  // The check box before a file with a title row was loaded.
  static constexpr const char* kKeepHeaderText = "保留第一行（标题行）";

  // Reads a keyword file: its keywords one a line, and its title row when its kind has one.
  // Throws (a message for the error box) when it cannot.
  using Reader = std::function<KeywordListText(const std::string& path, ListHeader header)>;

  // What a chosen file gave: the list's new text, or the error box's text; and the text of its
  // title row, when it has one.
  struct Loaded {
    std::optional<std::u16string> text;
    std::string error;
    std::optional<std::u16string> header;
  };

  KeywordListEditor(bool ignoreCase, Reader read);

  // The line under the list, "共 N 个关键字": the keywords of `text` as the search takes them,
  // each line trimmed, blank ones dropped, each once (alike but for the case of letters when that
  // is ignored).
  std::string CountText(std::u16string_view text) const;
  // The keywords of the file at `path`, to replace the list with; its first row among them when
  // `keepHeader` (a file without a title row keeps every row whatever it says).
  Loaded Load(const std::string& path, bool keepHeader) const;
  // The check box's caption once `loaded` was read: it names the title row it keeps or skips.
  static std::string KeepHeaderCaption(const Loaded& loaded);

 private:
  bool ignoreCase_;
  Reader read_;
};

}  // namespace lumvex
