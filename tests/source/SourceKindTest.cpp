// What a file is: how its name cuts text, and what its first bytes say it is, whatever its name.

#include "engine/source/SourceKind.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace lumvex {
namespace {

TEST(SourceKind, TheNameTellsRecords) {
  const std::vector<std::pair<std::string, char>> cases = {
      {"/data/订单.csv", ','}, {"C:\\导出\\A.CSV", ','}, {"x.Csv", ','}, {"blacklist.tsv", '\t'},
      {"B.TSV", '\t'},         {"notes.txt", 0},         {"csv", 0},     {"a.csv.txt", 0},
      {"a.csvx", 0},           {"(standard input)", 0}};
  for (const auto& [name, delimiter] : cases) {
    EXPECT_EQ(SourceKind::ForName(name).delimiter, delimiter) << name;
  }
}

}  // namespace
}  // namespace lumvex
