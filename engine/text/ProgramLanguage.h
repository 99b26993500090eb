#pragma once
// ProgramLanguage: the language of the messages the program makes up itself: the errors of its
// files and result files, the command line's notes, usage and help. The window speaks Chinese; the
// command line speaks the user's language, Chinese or English. The system's own texts (strerror,
// FormatMessage) stay as the system gives them. English until a front end says otherwise.

#include <string_view>

namespace lumvex {

enum class Language { kEnglish, kChinese };

// Set by a front end as it starts, before any message is made; workers may read it meanwhile.
void SetProgramLanguage(Language language);
Language ProgramLanguage();

// The text of a message in the language the program speaks.
inline std::string_view Localized(std::string_view english, std::string_view chinese) {
  return ProgramLanguage() == Language::kChinese ? chinese : english;
}

}  // namespace lumvex
