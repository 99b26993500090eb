// A keyword list as a user gives it: pasted from a spreadsheet column or read from a text file,
// each keyword trimmed as a typed one is, blank ones dropped, repeats kept once (also when they
// differ only in the case of their letters, where that is ignored).

#include "engine/scan/SearchQuery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumvex {
namespace {

using Keywords = std::vector<std::u16string>;

TEST(SearchQuery, AListTakesEachLineOnceTrimmed) {
  struct Case {
    const char* name;
    std::u16string text;
    bool ignoreCase;
    Keywords expected;
  };
  const std::vector<Case> cases = {
      {"ExcelColumn", u"王秀英\r\n张三\r\n李四\r\n", false, {u"王秀英", u"张三", u"李四"}},
      {"LfAndCrAndNoFinalBreak", u"a\nb\rc", false, {u"a", u"b", u"c"}},
      {"TrimmedAsTyped", u"  张三\t\r\n\x01李四 \r\n", false, {u"张三", u"李四"}},
      {"InnerSpaceKept", u" 王 秀英 \n", false, {u"王 秀英"}},
      {"BlankLinesDropped", u"\r\n\r\n  \n\t\nx\n\n", false, {u"x"}},
      {"RepeatsOnce", u"张三\n李四\n张三\n 李四 \n", false, {u"张三", u"李四"}},
      {"CaseMattersByDefault", u"DD2024\ndd2024\n", false, {u"DD2024", u"dd2024"}},
      {"CaseIgnored", u"DD2024\ndd2024\nDd2024x\n", true, {u"DD2024", u"Dd2024x"}},
      {"OnlyAsciiLettersFold", u"Ä\nä\nＡ\nａ\n", true, {u"Ä", u"ä", u"Ａ", u"ａ"}},
      {"Empty", u"", false, {}},
  };
  for (const Case& c : cases) {
    SearchQuery query;
    query.ignoreCase = c.ignoreCase;
    query.AddLines(c.text);
    EXPECT_EQ(query.keywords, c.expected) << c.name;
  }
}

TEST(SearchQuery, ATypedKeywordAndAListMeetWithoutRepeats) {
  SearchQuery query;
  query.ignoreCase = true;
  query.Add(u"  Order-7 ");
  query.AddLines(u"order-7\nORDER-8\n");
  query.Add(u"order-8");
  query.Add(u" \t");
  EXPECT_EQ(query.keywords, (Keywords{u"Order-7", u"ORDER-8"}));
}

TEST(SearchQuery, ALongListKeepsTheFirstOfEachRepeat) {
  std::u16string text;
  for (int i = 0; i < 10000; ++i) {
    const std::string number = "DD2024" + std::to_string(100000 + i % 9000);
    text += std::u16string(number.begin(), number.end()) + u"\r\n";
  }
  SearchQuery query;
  query.AddLines(text);
  EXPECT_EQ(query.Size(), 9000u);
  EXPECT_EQ(query.keywords.front(), u"DD2024100000");
}

}  // namespace
}  // namespace lumvex
