/*
 * Counts the keywords of a list and loads a list through the reader it was given. A std::exception
 * from the reader becomes the error text of the Loaded, so a front end gets either a list or a
 * message, never both.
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
  list.AddLines(text);
  return "共 " + std::to_string(list.Size()) + " 个关键字";
}

KeywordListEditor::Loaded KeywordListEditor::Load(const std::string& path, bool keepHeader) const {
  try {
    KeywordListText list = read_(path, keepHeader ? ListHeader::kKeep : ListHeader::kSkip);
    std::optional<std::u16string> header;
    // An empty title row is still a title row: hasHeader decides, not the text, and the caption
    // then shows empty quotes.
    if (list.hasHeader) header = std::move(list.header);
    return Loaded{std::move(list.keywords.text), {}, std::move(header)};
  } catch (const std::exception& e) {
    return Loaded{std::nullopt, Utf8::Displayable(MainWindowLogic::ErrorBoxText(e.what())),
                  std::nullopt};
  }
}

std::string KeywordListEditor::KeepHeaderCaption(const Loaded& loaded) {
  if (!loaded.header) return kKeepHeaderText;
  // A title row that cannot be encoded also leaves the quotes empty.
  const std::optional<std::string> header = Utf8::Encode(*loaded.header);
  return "保留第一行“" + header.value_or("") + "”（标题行）";
}

}  // namespace lumvex
