#include "engine/run/ActivityLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumvex {
namespace {

// Records what a view would be told, to check it mirrors the log exactly.
class RecordingView : public ActivityLog::Listener {
 public:
  void OnCleared() override { lines.clear(); }
  void OnAppended(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

TEST(ActivityLog, PrefixesEachLineWithTheLocalTime) {
  LocalTime now{2012, 8, 21, 14, 3, 27};
  ActivityLog log([&] { return now; });
  log.AddLogLine("正在搜索 a.csv");
  log.AddLogLine("");  // an empty message still makes a line holding just the prefix
  now.hour = 9;
  now.minute = 5;
  now.second = 0;
  log.AddLogLine("搜索结束！");
  std::vector<std::string> expected = {"[14:03:27]: 正在搜索 a.csv",
                                       "[14:03:27]: ", "[09:05:00]: 搜索结束！"};
  EXPECT_EQ(std::vector<std::string>(log.Lines().begin(), log.Lines().end()), expected);
}

TEST(ActivityLog, ClearsOnlyWhenItHoldsMoreThanTheLimit) {
  const std::vector<std::string> help = {"", "help one", "", "help two"};
  ActivityLog log([] { return LocalTime{2026, 1, 2, 3, 4, 5}; }, help);
  RecordingView view;
  view.lines = help;
  log.SetListener(&view);

  // The help text counts toward the limit: 496 more lines make exactly 500.
  for (int i = 0; i < 496; ++i) log.AddLogLine("line " + std::to_string(i));
  ASSERT_EQ(log.Lines().size(), 500u);
  EXPECT_EQ(log.Lines().front(), "");

  log.AddLogLine("the 501st");  // 500 is not more than the limit: appended
  ASSERT_EQ(log.Lines().size(), 501u);
  EXPECT_EQ(log.Lines().back(), "[03:04:05]: the 501st");

  log.AddLogLine("after the clear");  // 501 is: cleared first, help text included
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines().front(), "[03:04:05]: after the clear");
  EXPECT_EQ(view.lines, std::vector<std::string>(log.Lines().begin(), log.Lines().end()));
}

TEST(LocalTimeFormats, ZeroPadEveryField) {
  struct Case {
    LocalTime time;
    const char* stamp;
    const char* prefix;
  };
  const Case cases[] = {
      {{2012, 8, 21, 14, 3, 27}, "2012-08-21 14-03-27", "[14:03:27]: "},
      {{2026, 1, 1, 0, 0, 0}, "2026-01-01 00-00-00", "[00:00:00]: "},
      {{987, 12, 31, 23, 59, 59}, "0987-12-31 23-59-59", "[23:59:59]: "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatFileStamp(c.time), c.stamp);
    EXPECT_EQ(FormatLogPrefix(c.time), c.prefix);
  }
}

}  // namespace
}  // namespace lumvex
