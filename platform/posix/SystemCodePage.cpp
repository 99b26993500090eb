/*
 * Splits a locale name into its parts and derives a code page name from them: the codeset if it is
 * a legacy one, else a page looked up by language, territory and modifier. CodePageForLocale works
 * on the text it is given alone. SystemCodePageName feeds it from the environment, read anew on
 * each call, then tries the result with iconv and goes back to the language lookup when it is
 * refused.
 */
#include "platform/posix/SystemCodePage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

#include "engine/text/Iconv.h"

namespace lumvex {

namespace {

// The parts of a locale name: language[_territory][.codeset][@modifier].
struct LocaleName {
  std::string language;
  std::string territory;
  std::string codeset;
  std::string modifier;
};

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Cuts `text` at the first of `stops` (or its end) and returns the part before.
std::string_view TakeUntil(std::string_view& text, std::string_view stops) {
  // With no stop found, find_first_of gives npos, which min cuts down to the whole length. The
  // stop itself stays at the front of `text`, where Parse tests which part follows.
  const std::size_t end = std::min(text.find_first_of(stops), text.size());
  const std::string_view part = text.substr(0, end);
  text.remove_prefix(end);
  return part;
}

// "sr_RS.UTF-8@latin" becomes "sr", "rs", "UTF-8" and "latin". Each later part is optional but
// their order is fixed, and a missing one stays empty.
LocaleName Parse(std::string_view locale) {
  LocaleName name;
  name.language = Lower(TakeUntil(locale, "_.@"));
  if (!locale.empty() && locale.front() == '_') {
    locale.remove_prefix(1);
    name.territory = Lower(TakeUntil(locale, ".@"));
  }
  if (!locale.empty() && locale.front() == '.') {
    locale.remove_prefix(1);
    // Keeps its case, unlike the other parts, because it may be returned as the encoding name
    // itself.
    name.codeset = std::string(TakeUntil(locale, "@"));
  }
  if (!locale.empty() && locale.front() == '@') name.modifier = Lower(locale.substr(1));
  return name;
}

// UTF-8 and ASCII say nothing about how the legacy files of the user's language are encoded.
bool IsUnicodeOrAscii(const std::string& codeset) {
  std::string key;
  // Dropping case and punctuation makes "UTF-8" and "utf8" one key, and turns "ANSI_X3.4-1968"
  // into "ansix341968".
  for (const char c : Lower(codeset)) {
    if (std::isalnum(static_cast<unsigned char>(c))) key += c;
  }
  return key == "utf8" || key == "ascii" || key == "usascii" || key == "ansix341968" ||
         key == "646";
}

struct LanguagePage {
  std::string_view language;
  std::string_view page;
};

// Windows' ANSI code page for each language that does not use windows-1252.
constexpr LanguagePage kLanguagePages[] = {
    {"ja", "CP932"},  {"ko", "CP949"},  {"th", "CP874"},  {"vi", "CP1258"}, {"ru", "CP1251"},
    {"uk", "CP1251"}, {"be", "CP1251"}, {"bg", "CP1251"}, {"mk", "CP1251"}, {"sr", "CP1251"},
    {"kk", "CP1251"}, {"ky", "CP1251"}, {"tt", "CP1251"}, {"mn", "CP1251"}, {"tg", "CP1251"},
    {"pl", "CP1250"}, {"cs", "CP1250"}, {"sk", "CP1250"}, {"hu", "CP1250"}, {"hr", "CP1250"},
    {"sl", "CP1250"}, {"ro", "CP1250"}, {"sq", "CP1250"}, {"bs", "CP1250"}, {"el", "CP1253"},
    {"tr", "CP1254"}, {"az", "CP1254"}, {"uz", "CP1254"}, {"he", "CP1255"}, {"ar", "CP1256"},
    {"fa", "CP1256"}, {"ur", "CP1256"}, {"et", "CP1257"}, {"lv", "CP1257"}, {"lt", "CP1257"},
};

std::string PageForLanguage(const LocaleName& name) {
  if (name.language == "zh") {
    const bool traditional =
        name.territory == "tw" || name.territory == "hk" || name.territory == "mo";
    return traditional ? "CP950" : "CP936";
  }
  // Serbian and Uzbek are written in both scripts; the modifier names the one in use.
  if (name.language == "sr" && name.modifier == "latin") return "CP1250";
  if (name.language == "uz" && name.modifier == "cyrillic") return "CP1251";
  for (const LanguagePage& entry : kLanguagePages) {
    if (entry.language == name.language) return std::string(entry.page);
  }
  // Also reached by "C", "POSIX" and an empty locale, whose language is not in the table.
  return "CP1252";
}

bool IconvKnows(const std::string& codePage) {
  try {
    Iconv probe(codePage);
    return true;
  } catch (const std::invalid_argument&) {
    return false;
  }
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

std::string CodePageForLocale(std::string_view override, std::string_view locale) {
  if (!override.empty()) return std::string(override);
  const LocaleName name = Parse(locale);
  if (!name.codeset.empty() && !IsUnicodeOrAscii(name.codeset)) return name.codeset;
  return PageForLanguage(name);
}

std::string SystemCodePageName() {
  const std::string override = Environment("LUMVEX_ENCODING");
  if (!override.empty()) return override;
  std::string locale;
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    locale = Environment(variable);
    // A variable set to an empty string counts as unset, so the next one is asked.
    if (!locale.empty()) break;
  }
  const std::string page = CodePageForLocale("", locale);
  // "ru_RU.KOI8-R" gives KOI8-R, or CP1251 if iconv refuses it. The override above is returned
  // without this test.
  return IconvKnows(page) ? page : PageForLanguage(Parse(locale));
}

}  // namespace lumvex
