/*
 * Checks how the default legacy code page is chosen from an override and the POSIX locale. One
 * test hands both strings straight to CodePageForLocale and opens the page it names. The other
 * puts real values into the environment through a scope guard and calls SystemCodePageName, which
 * reads them itself. The environment belongs to the whole process, so each case sets or clears all
 * four variables, and the guard restores them before the next case.
 */
#include "platform/posix/SystemCodePage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/text/CodePage.h"

namespace lumvex {
namespace {

struct LocaleCase {
  // Empty, not null, when there is no override: the trace message builds a std::string from it.
  const char* override;
  const char* locale;
  const char* page;
};

// Every answer must also be a name iconv opens, or the program could not start with it.
TEST(SystemCodePageTest, LocaleMapsToItsCharsetOrItsLanguagesWindowsCodePage) {
  // A charset after the dot is kept as spelled, without any "@" modifier: "de_DE.ISO-8859-15@euro"
  // gives "ISO-8859-15". With UTF-8, ASCII or no charset the language decides, helped by the
  // territory (zh_CN CP936, zh_TW CP950) or the modifier (sr_RS CP1251, with "@latin" CP1250).
  const std::vector<LocaleCase> cases = {
      {"", "zh_CN.GBK", "GBK"},
      {"", "zh_CN.gb18030", "gb18030"},
      {"", "ru_RU.KOI8-R", "KOI8-R"},
      {"", "de_DE.ISO-8859-15@euro", "ISO-8859-15"},
      {"", "ja_JP.eucJP", "eucJP"},
      {"", "zh_CN.UTF-8", "CP936"},
      {"", "zh_SG.utf8", "CP936"},
      {"", "zh_TW.UTF-8", "CP950"},
      {"", "zh_HK.UTF-8", "CP950"},
      {"", "ja_JP.UTF-8", "CP932"},
      {"", "ko_KR.UTF-8", "CP949"},
      {"", "ru_RU.UTF-8", "CP1251"},
      {"", "uk_UA", "CP1251"},
      {"", "sr_RS.UTF-8", "CP1251"},
      {"", "sr_RS.UTF-8@latin", "CP1250"},
      {"", "pl_PL.UTF-8", "CP1250"},
      {"", "cs_CZ.UTF-8", "CP1250"},
      {"", "el_GR.UTF-8", "CP1253"},
      {"", "tr_TR.UTF-8", "CP1254"},
      {"", "he_IL.UTF-8", "CP1255"},
      {"", "ar_EG.UTF-8", "CP1256"},
      {"", "fa_IR", "CP1256"},
      {"", "lt_LT.UTF-8", "CP1257"},
      {"", "vi_VN.UTF-8", "CP1258"},
      {"", "th_TH.UTF-8", "CP874"},
      {"", "en_US.UTF-8", "CP1252"},
      {"", "de_DE", "CP1252"},
      {"", "C", "CP1252"},
      {"", "C.UTF-8", "CP1252"},
      {"", "POSIX", "CP1252"},
      {"", "en_US.ANSI_X3.4-1968", "CP1252"},
      {"", "", "CP1252"},
      {"BIG5", "zh_CN.GBK", "BIG5"},
      {"CP1251", "", "CP1251"},
  };
  for (const LocaleCase& c : cases) {
    SCOPED_TRACE(std::string(c.override) + " | " + c.locale);
    const std::string page = CodePageForLocale(c.override, c.locale);
    EXPECT_EQ(page, c.page);
    EXPECT_NO_THROW(CodePage::Open(page));
  }
}

// Sets or clears environment variables for one scope and puts the old values back.
class Environment {
 public:
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    // Copied before the change, since setenv may invalidate the pointer getenv returned. nullopt
    // records "was unset", which differs from "was empty".
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value == nullptr) {
      ::unsetenv(name);
    } else {
      ::setenv(name, value, 1);
    }
  }
  ~Environment() {
    // Newest first, so a name set twice ends with the value it had before the first Set.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        ::unsetenv(it->first.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

struct EnvironmentCase {
  const char* name;
  const char* encoding;  // LUMVEX_ENCODING; nullptr: unset
  // Here and in the next two fields nullptr unsets the variable, while "" sets it empty; the
  // lookup passes over both.
  const char* lcAll;
  const char* lcCtype;
  const char* lang;
  const char* page;
};

TEST(SystemCodePageTest, ReadsTheOverrideThenLcAllLcCtypeAndLang) {
  const std::vector<EnvironmentCase> cases = {
      {"override wins", "GB18030", "ja_JP.UTF-8", nullptr, nullptr, "GB18030"},
      {"an empty override is no override", "", "ja_JP.UTF-8", nullptr, nullptr, "CP932"},
      {"LC_ALL before LANG", nullptr, "ko_KR.UTF-8", nullptr, "ru_RU.UTF-8", "CP949"},
      {"LC_CTYPE when LC_ALL is empty", nullptr, "", "zh_TW.UTF-8", "ru_RU.UTF-8", "CP950"},
      {"LANG last", nullptr, nullptr, nullptr, "ru_RU.KOI8-R", "KOI8-R"},
      {"a charset iconv does not know", nullptr, "el_GR.NO-SUCH-SET", nullptr, nullptr, "CP1253"},
      {"nothing set", nullptr, nullptr, nullptr, nullptr, "CP1252"},
  };
  for (const EnvironmentCase& c : cases) {
    SCOPED_TRACE(c.name);
    Environment environment;
    environment.Set("LUMVEX_ENCODING", c.encoding);
    environment.Set("LC_ALL", c.lcAll);
    environment.Set("LC_CTYPE", c.lcCtype);
    environment.Set("LANG", c.lang);
    EXPECT_EQ(SystemCodePageName(), c.page);
  }
}

}  // namespace
}  // namespace lumvex
