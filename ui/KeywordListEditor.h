#pragma once
// KeywordListEditor: the behaviour of the keyword list editor, written once for every toolkit. A
// front end shows its texts, a multi-line field holding the list (one keyword a line) with the
// count under it, and buttons to load a file, to clear, to confirm and to cancel; it asks this
// class what the count says and what a chosen file holds.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lumvex {

class KeywordListEditor {
 public:
  static constexpr const char* kTitle = "关键字列表";
  static constexpr const char* kHint =
      "每行一个关键字。可粘贴从 Excel 或记事本复制的一列，也可从 .txt 或 .csv 文件载入其第一列。";
  static constexpr const char* kLoadText = "从文件载入…";
  static constexpr const char* kClearText = "清空列表";
  static constexpr const char* kOkText = "确定";
  static constexpr const char* kCancelText = "取消";

  // Reads a keyword file: its keywords one a line. Throws (a message for the error box) when it
  // cannot.
  using Reader = std::function<std::u16string(const std::string& path)>;

  // What a chosen file gave: the list's new text, or the error box's text.
  struct Loaded {
    std::optional<std::u16string> text;
    std::string error;
  };

  KeywordListEditor(bool ignoreCase, Reader read);

  // The line under the list, "共 N 个关键字": the keywords of `text` as the search takes them,
  // each line trimmed, blank ones dropped, each once (alike but for the case of letters when that
  // is ignored).
  std::string CountText(std::u16string_view text) const;
  // The keywords of the file at `path`, to replace the list with.
  Loaded Load(const std::string& path) const;

 private:
  bool ignoreCase_;
  Reader read_;
};

}  // namespace lumvex
