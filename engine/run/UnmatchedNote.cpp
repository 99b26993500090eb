/*
 * Builds one line of text, in Chinese or English as the reader asks, from the two counts and a
 * capped list of names; it keeps no state between calls.
 */
#include "engine/run/UnmatchedNote.h"

#include "engine/text/Utf8.h"

namespace lumvex {

namespace {

// What takes the place of a keyword UTF-8 cannot hold (a lone surrogate): U+FFFD.
constexpr const char* kReplacement = "\xEF\xBF\xBD";

}  // namespace

std::string UnmatchedNote(std::size_t keywords, const std::vector<std::u16string>& unmatched,
                          NoteReader reader) {
  const bool chinese = InChinese(reader);
  const std::string count = std::to_string(keywords);
  if (unmatched.empty()) {
    return chinese ? "列表中的 " + count + " 个关键字都搜索到了结果。"
                   : "all " + count + " keywords of the list found lines";
  }
  std::string line = chinese ? "列表中的 " + count + " 个关键字有 " +
                                   std::to_string(unmatched.size()) + " 个没有搜索到结果："
                             : std::to_string(unmatched.size()) + " of the " + count +
                                   " keywords of the list found nothing: ";
  // With 25 unmatched keywords the first 20 are named and an ellipsis follows; with exactly 20 all
  // are named and none follows. The count in front is the full number either way.
  for (std::size_t i = 0; i < unmatched.size() && i < kUnmatchedNamed; ++i) {
    if (i > 0) line += chinese ? "、" : ", ";
    line += Utf8::Encode(unmatched[i]).value_or(kReplacement);
  }
  if (unmatched.size() > kUnmatchedNamed) line += chinese ? "……" : ", ...";
  return line;
}

}  // namespace lumvex
