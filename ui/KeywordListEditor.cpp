/*
 * Counts keywords through the search's own query type and turns a failed file read into error-box
 * text.
 */
#include "ui/KeywordListEditor.h"

#include <exception>
#include <utility>

#include "engine/scan/SearchQuery.h"
#include "engine/text/Utf8.h"
#include "ui/MainWindowLogic.h"

namespace lumvex {

KeywordListEditor::KeywordListEditor(bool ignoreCase, Reader read)
    : ignoreCase_(ignoreCase), read_(std::move(read)) {}

std::string KeywordListEditor::CountText(std::u16string_view text) const {
  SearchQuery list;
  list.ignoreCase = ignoreCase_;
  // With case ignored, "abc", " ABC " and a blank line count as 1.
  list.AddLines(text);
  return "共 " + std::to_string(list.Size()) + " 个关键字";
}

KeywordListEditor::Loaded KeywordListEditor::Load(const std::string& path) const {
  try {
    // An empty file still sets `text`, to an empty string; only nullopt means failure.
    return Loaded{read_(path), {}};
  } catch (const std::exception& e) {
    return Loaded{std::nullopt, Utf8::Displayable(MainWindowLogic::ErrorBoxText(e.what()))};
  }
}

}  // namespace lumvex
