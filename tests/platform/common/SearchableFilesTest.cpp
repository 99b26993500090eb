#include "platform/common/SearchableFiles.h"

#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/common/FileNameOrder.h"
#include "tests/platform/StandIns.h"
#include "tests/support/TempFolder.h"

namespace lumvex {
namespace {

namespace fs = std::filesystem;

// Sets LC_COLLATE for one test; false when the system lacks the locale.
class CollationLocale {
 public:
  explicit CollationLocale(const char* name)
      : saved_(std::setlocale(LC_COLLATE, nullptr)),
        set_(std::setlocale(LC_COLLATE, name) != nullptr) {}
  ~CollationLocale() { std::setlocale(LC_COLLATE, saved_.c_str()); }
  bool Set() const { return set_; }

 private:
  std::string saved_;
  bool set_;
};

TEST(SearchableFilesTest, RecordFilesOfAllSubfoldersInPathOrder) {
  TempFolder dir;
  for (const char* sub : {"top", "top/x", "top/x/deep", "top/empty", "top/folder.csv"}) {
    fs::create_directories(dir / sub);
  }
  for (const char* file : {"top/b.csv", "top/a.txt", "top/x-y.txt", "top/notes.log", "top/csv",
                           "top/x/C.TXT", "top/x/deep/d.Csv", "top/x/e.txt.bak", "top/中文.csv"}) {
    TempFolder::WriteFile(dir / file, "key\n");
  }
  // A link back up must not make the walk go round; a link to a file outside counts as a file.
  fs::create_directory_symlink(dir / "top", dir / "top/x/up");
  TempFolder::WriteFile(dir / "outside.txt", "key\n");
  fs::create_symlink(dir / "outside.txt", dir / "top/x/linked.txt");

  const SearchableFiles found = SearchableFiles::In(dir / "top");
  EXPECT_THAT(found.files,
              ::testing::ElementsAre(dir / "top/a.txt", dir / "top/b.csv", dir / "top/x/C.TXT",
                                     dir / "top/x/deep/d.Csv", dir / "top/x/linked.txt",
                                     dir / "top/x-y.txt", dir / "top/中文.csv"));
  EXPECT_TRUE(found.unreadable.empty());
  EXPECT_EQ(SearchableFilesIn(dir / "top"), found.files);
}

// Every kind of record file the search reads, and the workbooks it then names rather than
// passing over: a month kept as .xlsx or an old .xls among a year of exports is not lost.
TEST(SearchableFilesTest, TabSeparatedFilesAndWorkbooksAreTakenOtherDocumentsNot) {
  TempFolder dir;
  for (const char* file : {"1月.tsv", "2月.XLSX", "3月.xls", "4月.xlsm", "5月.csv", "通知.pdf",
                           "通知.docx", "图.png", "a.tsv.bak", "xlsx"}) {
    TempFolder::WriteFile(dir / file, "key\n");
  }
  EXPECT_THAT(SearchableFilesIn(dir.Path()),
              ::testing::UnorderedElementsAre(dir / "1月.tsv", dir / "2月.XLSX", dir / "3月.xls",
                                              dir / "4月.xlsm", dir / "5月.csv"));
}

TEST(SearchableFilesTest, MissingOrEmptyFolderGivesNothing) {
  TempFolder dir;
  EXPECT_TRUE(SearchableFilesIn(dir.Path()).empty());
  const SearchableFiles missing = SearchableFiles::In(dir / "missing");
  EXPECT_TRUE(missing.files.empty());
  EXPECT_TRUE(missing.unreadable.empty()) << "a folder gone is no folder that cannot be read";
}

// As a file manager lists them: numbers by their value, so the months of a year come in their
// order, and a name before the same name with more after a full stop.
TEST(SearchableFilesTest, AFoldersFilesComeInTheFileManagersNaturalOrder) {
  const CollationLocale locale("C.UTF-8");
  ASSERT_TRUE(locale.Set());
  TempFolder dir;
  fs::create_directories(dir / "2024/2月");
  fs::create_directories(dir / "2024/10月");
  for (const char* file : {"2024/10月.csv", "2024/2月.csv", "2024/1月.csv", "2024/2月/第12周.csv",
                           "2024/2月/第7周.csv", "2024/10月/a.csv", "2024/订单 3.txt",
                           "2024/订单 12.txt", "2024/订单 003a.txt"}) {
    TempFolder::WriteFile(dir / file, "key\n");
  }
  EXPECT_THAT(SearchableFilesIn(dir / "2024"),
              ::testing::ElementsAre(
                  dir / "2024/1月.csv", dir / "2024/2月/第7周.csv", dir / "2024/2月/第12周.csv",
                  dir / "2024/2月.csv", dir / "2024/10月/a.csv", dir / "2024/10月.csv",
                  dir / "2024/订单 3.txt", dir / "2024/订单 003a.txt", dir / "2024/订单 12.txt"));
}

struct OrderCase {
  const char* name;
  const char* locale;
  std::vector<std::string> sorted;
};

TEST(FileNameOrderTest, NaturalAndInTheLocalesCollation) {
  const std::vector<OrderCase> cases = {
      {"numbers by value", "C.UTF-8", {"1.csv", "2.csv", "9.csv", "10.csv", "100.csv"}},
      {"leading zeros", "C.UTF-8", {"a01.txt", "a1.txt", "a2.txt", "a010.txt"}},
      {"a full stop first", "C.UTF-8", {"a.txt", "a1.txt", "a-b.txt", "ab.txt"}},
      {"digits before text", "C.UTF-8", {"2024.csv", "z.csv", "甲.csv"}},
      // Chinese by pinyin (li, wang, zhang) and before Latin letters, whose case matters less
      // than the letter, as the desktop's Chinese locale orders them.
      {"Chinese locale", "zh_CN.UTF-8", {"李四.txt", "王五.txt", "张三.txt", "a.txt", "B.txt"}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CollationLocale locale(c.locale);
    if (!locale.Set()) {
      ADD_FAILURE() << c.locale << " is not installed (locale-gen, or localedef -i zh_CN -f UTF-8)";
      continue;
    }
    for (std::size_t i = 0; i < c.sorted.size(); ++i) {
      for (std::size_t j = 0; j < c.sorted.size(); ++j) {
        const int expected = (i > j) - (i < j);
        EXPECT_EQ(FileNameOrder::Compare(c.sorted[i], c.sorted[j]), expected)
            << c.sorted[i] << " against " << c.sorted[j];
      }
    }
  }
}

// Runs `body` in a child process as the unprivileged user "nobody" (permissions do not stop
// root) and answers what it wrote to its pipe.
std::string AsNobody(const std::function<std::string()>& body) {
  int ends[2];
  if (::pipe(ends) != 0) return "(no pipe)";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    test::BecomeUnprivileged();
    const std::string answer = body();
    [[maybe_unused]] const ssize_t written = ::write(ends[1], answer.data(), answer.size());
    ::_exit(0);
  }
  ::close(ends[1]);
  std::string answer;
  char buffer[4096];
  for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, got);
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return answer;
}

// A subfolder the user may not read is named with the system's reason, not passed over; the
// files around it are still found.
TEST(SearchableFilesTest, AFolderThatCannotBeReadIsNamed) {
  TempFolder dir;
  for (const char* sub : {"records", "records/open", "records/secret"}) {
    fs::create_directories(dir / sub);
    ASSERT_EQ(::chmod((dir / sub).c_str(), 0755), 0);
  }
  for (const char* file : {"records/a.txt", "records/open/b.txt", "records/secret/c.txt"}) {
    TempFolder::WriteFile(dir / file, "key\n");
  }
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod((dir / "records/secret").c_str(), 0), 0);

  const std::string answer = AsNobody([&] {
    const SearchableFiles found = SearchableFiles::In(dir / "records");
    std::string text;
    for (const std::string& file : found.files) text += "file " + file + "\n";
    for (const SearchableFiles::Unreadable& folder : found.unreadable) {
      text += "unreadable " + folder.folder + ": " + folder.reason + "\n";
    }
    return text;
  });
  ::chmod((dir / "records/secret").c_str(), 0755);

  EXPECT_EQ(answer, "file " + dir / "records/a.txt" + "\nfile " + dir / "records/open/b.txt" +
                        "\nunreadable " + dir / "records/secret" + ": Permission denied\n");
}

}  // namespace
}  // namespace lumvex
