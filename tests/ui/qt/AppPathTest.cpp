// Where the results go: below the executable's own folder, whatever the current folder is.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>

#include "platform/posix/ExecutableFolder.h"
#include "tests/ui/qt/FormFixture.h"

namespace lumvex {
namespace {

// Restores the current folder when the test ends.
class CurrentFolder {
 public:
  // saved_ is initialised before the body runs, so it holds the folder from before the change.
  explicit CurrentFolder(const QString& path) : saved_(QDir::currentPath()) {
    EXPECT_TRUE(QDir::setCurrent(path));
  }
  ~CurrentFolder() { QDir::setCurrent(saved_); }

 private:
  QString saved_;
};

using AppPathTest = FormFixture;

TEST_F(AppPathTest, FormCreateTakesTheExecutablesFolder) {
  // The fixture presets a temporary folder; clearing it has to come before the first Form() call,
  // which builds the window from seams.
  seams.appPath.reset();
  EXPECT_EQ(Form().GetAppPath(), ExecutableFolder());
  EXPECT_EQ(Form().GetAppPath().back(), '/');
}

TEST_F(AppPathTest, InjectedAppPathReceivesTheResults) {
  const std::string a = WriteInput("a.txt", "key\r\n");
  Choose({QString::fromStdString(a)});
  TypeKeyword("key");
  ClickSearch();
  ASSERT_EQ(platform.editorRequests.size(), 1u);
  // parent_path() drops the trailing separator, so a slash is added back to match ResultFolder().
  EXPECT_EQ(std::filesystem::path(platform.editorRequests[0]).parent_path().string() + "/",
            ResultFolder());
  EXPECT_THAT(ResultContents(), ::testing::ElementsAre("key\r\n"));
}

TEST_F(AppPathTest, StartedFromAnotherFolderWritesBelowItsOwnFolder) {
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  // Declared after elsewhere and so destroyed first: the current folder is put back before the
  // temporary one is deleted.
  const CurrentFolder cd(elsewhere.path());
  seams.appPath.reset();
  const std::string a = WriteInput("a.txt", "key here\r\n");
  Choose({QString::fromStdString(a)});
  TypeKeyword("key");
  ClickSearch();

  ASSERT_EQ(platform.editorRequests.size(), 1u);
  const std::filesystem::path result = platform.editorRequests[0];
  // The result lands below the executable's folder, outside the temporary ones, so the test has to
  // delete it. The checks after this use EXPECT, which carries on after a failure, so the call at
  // the end is still reached.
  const auto removeResult = [&] { std::filesystem::remove(result); };
  EXPECT_EQ(result.parent_path().string() + "/", ExecutableFolder() + "搜索结果/");
  QFile file(QString::fromStdString(result.string()));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().toStdString(), "key here\r\n");
  EXPECT_TRUE(QDir(elsewhere.path()).isEmpty()) << "nothing goes into the current folder";
  removeResult();
}

}  // namespace
}  // namespace lumvex
