// lumvex-search where what it writes meets what it reads: an --unmatched FILE or standard output's
// file among the inputs, folders it may not read (as a plain user, whom permissions stop), and
// where its messages land among the lines in `> out 2>&1`.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/CliRunner.h"

namespace lumvex::test {
namespace {

const std::string kA = "KW a\r\nno\r\n";

// Record files in the folder "rec", in the order a folder's walk takes them: a.txt, b.csv, the
// subfolder "secret", t.txt.
class InputOutputCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runner_.MakeFolder("rec");
    runner_.MakeFolder("rec/secret");
    runner_.WriteFile("rec/a.txt", kA);
    runner_.WriteFile("rec/b.csv", "KW b, earlier\r\n");
    runner_.WriteFile("rec/secret/c.txt", "KW c\r\n");
    runner_.WriteFile("rec/t.txt", "KW t\r\n");
  }
  void TearDown() override { ::chmod(runner_.Path("rec/secret").c_str(), 0755); }

  CliRunner runner_;
};

// Written, the list would empty an input before it is read, or share standard output's file: the
// command is refused before anything is written, whatever name the file goes by.
TEST_F(InputOutputCliTest, AnUnmatchedFileThatIsReadOrIsStandardOutputIsRefused) {
  ASSERT_EQ(::symlink(runner_.Path("rec/a.txt").c_str(), runner_.Path("link.txt").c_str()), 0);
  const std::string isInput =
      ": input file is also the --unmatched file; nothing was searched or "
      "written\n";
  struct RefusedCase {
    const char* name;
    std::vector<std::string> args;  // after -e KW -e zz
    CliInput input;
    OutputTarget target;
    std::string named;  // the fixture that must keep its bytes
    std::string err;
  };
  const std::vector<RefusedCase> cases = {
      {"the same name",
       {"--unmatched", "@rec/a.txt", "@rec/t.txt", "@rec/a.txt"},
       {},
       OutputTarget::kFile,
       "rec/a.txt",
       kPrefix + runner_.Path("rec/a.txt") + isInput},
      {"a symbolic link to an input",
       {"--unmatched", "@link.txt", "@rec/a.txt"},
       {},
       OutputTarget::kFile,
       "rec/a.txt",
       kPrefix + runner_.Path("rec/a.txt") + isInput},
      {"another spelling of the path",
       {"--unmatched", "@rec/../rec/a.txt", "@rec/a.txt"},
       {},
       OutputTarget::kFile,
       "rec/a.txt",
       kPrefix + runner_.Path("rec/a.txt") + isInput},
      {"a record file of a FILE folder",
       {"--unmatched", "@rec/a.txt", "@rec"},
       {},
       OutputTarget::kFile,
       "rec/a.txt",
       kPrefix + runner_.Path("rec") + "/a.txt" + isInput},
      {"standard input read from it",
       {"--unmatched", "@rec/a.txt", "-"},
       {std::nullopt, runner_.Path("rec/a.txt")},
       OutputTarget::kFile,
       "rec/a.txt",
       kPrefix + "(standard input)" + isInput},
      {"standard output's file",
       {"--unmatched", "@.stdout", "@rec/a.txt"},
       {},
       OutputTarget::kAppended,
       ".stdout",
       kPrefix + runner_.Path(".stdout") +
           ": the --unmatched file is also standard output; nothing was searched or written\n"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"-e", "KW", "-e", "zz"};
    for (const std::string& a : runner_.Resolve(c.args)) args.push_back(a);
    const std::string before = c.named == ".stdout" ? kEarlierOutput : kA;
    const CliResult r = runner_.Run(args, {}, c.target, c.input);
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, c.target == OutputTarget::kAppended ? kEarlierOutput : "");
    EXPECT_EQ(TempFolder::ReadFile(runner_.Path(c.named)), before);
  }
}

// `lumvex-search KW rec > rec/z.txt`: the output is a record file of the folder searched. Read, it
// would give back the lines found (or an earlier run's, appended to): it is left out and named in
// its place, as grep does, with status 2.
TEST_F(InputOutputCliTest, StandardOutputsOwnFileAmongTheInputsIsLeftOut) {
  runner_.OutputTo("rec/z.txt");
  const std::string z = runner_.Path("rec/z.txt");
  const std::string leftOut =
      kPrefix + runner_.Path("rec") + "/z.txt: input file is also the output\n";
  struct OwnOutputCase {
    const char* name;
    std::vector<std::string> args;
    OutputTarget target;
    std::string out;
    std::string err;
  };
  const std::vector<OwnOutputCase> cases = {
      {"in the folder, one worker",
       {"-j", "1", "KW", "@rec"},
       OutputTarget::kFile,
       "KW a\r\nKW b, earlier\r\nKW c\r\nKW t\r\n",
       leftOut},
      {"in the folder, three workers",
       {"-j", "3", "KW", "@rec"},
       OutputTarget::kFile,
       "KW a\r\nKW b, earlier\r\nKW c\r\nKW t\r\n",
       leftOut},
      // The earlier run's line would be found again.
      {"appended to, in the folder",
       {"earlier", "@rec"},
       OutputTarget::kAppended,
       std::string(kEarlierOutput) + "KW b, earlier\r\n",
       leftOut},
      {"named itself",
       {"KW", "@rec/a.txt", "@rec/z.txt", "@rec/t.txt"},
       OutputTarget::kFile,
       "KW a\r\nKW t\r\n",
       kPrefix + z + ": input file is also the output\n"},
  };
  for (const OwnOutputCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CliResult r = runner_.Run(runner_.Resolve(c.args), {}, c.target);
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

struct MergedCase {
  const char* name;
  std::vector<std::string> args;
  std::string out;  // standard output and standard error together
};

// A folder the user may not read is named with the system's reason where its files would have
// been, the search goes on and ends with status 2, and no --unmatched list claims that keywords
// were found nowhere (one of an earlier run is removed).
TEST_F(InputOutputCliTest, AFolderThatCannotBeReadIsNamedInItsPlace) {
  runner_.MakeFolder("w");
  ASSERT_EQ(::chmod(runner_.Path("w").c_str(), 0777), 0);
  const std::string list = runner_.Path("w/list.txt");
  const std::string denied = kPrefix + runner_.Path("rec") + "/secret: Permission denied\n";
  const std::string deniedItself = kPrefix + runner_.Path("rec/secret") + ": Permission denied\n";
  const std::vector<MergedCase> cases = {
      {"a subfolder, one worker",
       {"-j", "1", "KW", "@rec"},
       "KW a\r\nKW b, earlier\r\n" + denied + "KW t\r\n"},
      {"a subfolder, three workers",
       {"-j", "3", "KW", "@rec"},
       "KW a\r\nKW b, earlier\r\n" + denied + "KW t\r\n"},
      {"the folder given itself", {"KW", "@rec/secret", "@rec/a.txt"}, deniedItself + "KW a\r\n"},
      {"with --unmatched",
       {"-e", "KW", "-e", "zz", "--unmatched", "@w/list.txt", "@rec/t.txt", "@rec/secret"},
       "KW t\r\n" + deniedItself + kPrefix + "the keywords that found nothing are not written to " +
           list + ": not every input was read to its end, and what was not read may hold them\n"},
  };
  ASSERT_EQ(::chmod(runner_.Path("rec/secret").c_str(), 0), 0);
  runner_.Unprivileged();
  for (const MergedCase& c : cases) {
    SCOPED_TRACE(c.name);
    runner_.WriteFile("w/list.txt", "earlier run\r\n");
    ASSERT_EQ(::chmod(list.c_str(), 0666), 0);
    const CliResult r = runner_.Run(runner_.Resolve(c.args), {}, OutputTarget::kMerged);
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_EQ(r.out, c.out);
    const bool listed = std::find(c.args.begin(), c.args.end(), "--unmatched") != c.args.end();
    EXPECT_EQ(std::filesystem::exists(list), !listed);
  }
}

// In `> out 2>&1` a message follows the lines of the files before it, also when they are fewer
// than the output's buffer holds.
TEST_F(InputOutputCliTest, AMessageFollowsTheLinesBeforeIt) {
  const std::string missing =
      kPrefix + runner_.Path("missing.txt") + ": No such file or directory\n";
  const std::vector<MergedCase> cases = {
      {"one worker",
       {"-j", "1", "KW", "@rec/a.txt", "@missing.txt", "@rec/t.txt"},
       "KW a\r\n" + missing + "KW t\r\n"},
      {"three workers",
       {"-j", "3", "KW", "@rec/a.txt", "@missing.txt", "@rec/t.txt"},
       "KW a\r\n" + missing + "KW t\r\n"},
  };
  for (const MergedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CliResult r = runner_.Run(runner_.Resolve(c.args), {}, OutputTarget::kMerged);
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_EQ(r.out, c.out);
  }
}

}  // namespace
}  // namespace lumvex::test
