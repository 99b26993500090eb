// The command line's search in-process, on an in-memory file system that can make a file shrink
// or fail part-way through a read: what reaches standard output when a file lets it down.

#include "cli/SearchCommand.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/StdoutSink.h"
#include "cli/ToolEnvironment.h"
#include "cli/WorkbookOutput.h"
#include "engine/scan/IoError.h"
#include "tests/engine/run/FakePlatform.h"
#include "tests/engine/workbook_out/WorkbookReadBack.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestCodePage.h"

namespace lumvex {
namespace {

const std::string kOutput = "/stdout";

// lumvex-search's surroundings over the fake file system; standard output is the file kOutput,
// written only forward (the sink never cuts it back).
class FakeToolEnvironment : public ToolEnvironment {
 public:
  FakeToolEnvironment() { platform.folders.insert(""); }

  FakePlatform platform;

  Platform& Files() override { return platform; }
  Language UserLanguage() override { return Language::kEnglish; }
  WildcardPath::Expansion Matches(const std::string& argument) override { return {{argument}, {}}; }
  WholeInput StandardInput(const std::string& name, std::int64_t) override {
    throw IoError::ForPath(EBADF, name);
  }
  WholeInput ReadToEnd(const std::string& path, std::int64_t) override {
    return {platform.OpenForReading(path), platform.FileSize(path)};
  }
  Entry LookAt(const std::string&) override { return {}; }
  std::optional<FileIdentity> IdentityOf(const std::string& file) override {
    return platform.RegularFileIdentity(file);
  }
  std::optional<FileIdentity> StandardOutputIdentity() override {
    return platform.RegularFileIdentity(kOutput);
  }
  std::unique_ptr<OutputFile> StandardOutput() override {
    return platform.OpenForAppending(kOutput);
  }
  std::unique_ptr<OutputFile> OpenEmptied(const std::string& path) override {
    platform.files.erase(path);
    return platform.OpenForAppending(path);
  }
  bool IsBrokenPipe(int) const override { return false; }
  std::string DefaultCodePageName() override { return "CP1252"; }
  CodePage OpenCodePage(const std::string& name) override { return test::TestCodePage(name); }
  std::string EncodingHelp() override { return {}; }
};

// A matching line of 3 MiB, several read blocks and more than a worker's line buffer, shrinks to
// 2 MiB while it is copied out (its end is found first, twelve reads on; the copy follows).
// Standard output cannot take its first part back: the line is ended there, before the next
// file's lines, the file is reported and the status is 2.
TEST(SearchCommandTest, ALineCutShortIsEndedBeforeAnythingElseIsWritten) {
  const std::string cut = "/ll.txt";
  const std::string longLine = "kw " + std::string(3 << 20, 'a');
  for (const unsigned workers : {1u, 3u}) {
    SCOPED_TRACE(std::to_string(workers) + " workers");
    FakeToolEnvironment environment;
    environment.platform.files[cut] = longLine + "\r\nkw after\r\n";
    environment.platform.files["/two.txt"] = "kw two\r\nnone\r\n";
    environment.platform.faults.shrink[cut] = {16, 2 << 20};
    const CodePage legacy = test::TestCodePage("CP1252");
    StdoutSink sink(environment.StandardOutput(), [](int) { return false; });
    SearchCommand command(environment, u"kw", legacy, workers);

    testing::internal::CaptureStderr();
    const int status = command.Run({{cut, "/two.txt"}, {false, false}}, sink);
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(status, SearchCommand::kError);
    EXPECT_NE(err.find("lumvex-search: " + cut + ": "), std::string::npos) << err;
    const std::string& out = environment.platform.files.at(kOutput);
    // Part of the long line, ended, then the next file's line as a record of its own.
    const std::string next = "\r\nkw two\r\n";
    EXPECT_TRUE(out.ends_with(next)) << out.size() << " bytes";
    if (!out.ends_with(next)) continue;
    const std::string part = out.substr(0, out.size() - next.size());
    EXPECT_GT(part.size(), 3u);
    EXPECT_LT(part.size(), longLine.size());
    EXPECT_TRUE(longLine.starts_with(part)) << part.size() << " bytes of the line";
  }
}

// The disk fills while the workbook is written: the search ends with the write's error and says
// how many rows the workbook keeps, and the file is a workbook of exactly those first rows.
TEST(SearchCommandTest, AWorkbookOnAFullDiskKeepsTheRowsItSays) {
  if (!test::OpenpyxlPresent())
    GTEST_SKIP() << "python3-openpyxl is not installed (scripts/deps.sh)";
  FakeToolEnvironment environment;
  std::string records;
  for (int i = 0; i < 20000; ++i) {
    records += "kw," + std::to_string(i * 7919 % 100003) + "," + std::to_string(i) + "\r\n";
  }
  environment.platform.files["/in.csv"] = records;
  environment.platform.faults.resultCapacity = 120000;
  const CodePage legacy = test::TestCodePage("CP1252");
  WorkbookOutput out(environment.OpenEmptied("/r.xlsx"), "/r.xlsx");
  SearchCommand command(environment, u"kw", legacy, 1);

  testing::internal::CaptureStderr();
  const int status = command.Run({{"/in.csv"}, {false}}, out);
  const std::string err = testing::internal::GetCapturedStderr();

  EXPECT_EQ(status, SearchCommand::kError);
  const std::string kept = "lumvex-search: /r.xlsx: the workbook keeps the first ";
  ASSERT_NE(err.find(kept), std::string::npos) << err;
  EXPECT_NE(err.find("lumvex-search: /r.xlsx: No space left on device\n"), std::string::npos)
      << err;
  const std::string rows = err.substr(err.find(kept) + kept.size());
  const int n = std::stoi(rows);
  EXPECT_GT(n, 0);
  EXPECT_LT(n, 20000);
  TempFolder folder;
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    expected += test::JsonRow({"kw", std::to_string(i * 7919 % 100003), std::to_string(i)}) + "\n";
  }
  TempFolder::WriteFile(folder / "expected.jsonl", expected);
  TempFolder::WriteFile(folder / "r.xlsx", environment.platform.files.at("/r.xlsx"));
  EXPECT_EQ(test::PrefixVerdicts(folder / "expected.jsonl", {folder / "r.xlsx"}),
            std::vector<std::string>{"ok " + std::to_string(n)});
}

// The workers follow the sizes the look before the search told: held to what the queue keeps busy
// for many small files, as many as the processors where a file's size was not told (a folder's
// files), as many as a lone file's pieces (its size then asked for), one for files that hold less
// than one worth cutting (8 MiB).
TEST(SearchCommandTest, StartsWorkersForTheFilesItIsGiven) {
  struct WorkersCase {
    const char* name;
    std::size_t files;
    std::size_t size;
    bool told;  // the look before the search told the sizes
    unsigned workers;
  };
  const std::vector<WorkersCase> cases = {
      {"a thousand small files named", 1000, 10'000, true, 5},
      {"the same files found in a folder", 1000, 10'000, false, 8},
      {"one file of 9 MiB, cut into three pieces", 1, 9 << 20, false, 3},
      {"two small files", 2, 100, true, 1},
  };
  for (const WorkersCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeToolEnvironment environment;
    FileArguments arguments;
    for (std::size_t i = 0; i < c.files; ++i) {
      arguments.files.push_back("/f" + std::to_string(i) + ".txt");
      environment.platform.files[arguments.files.back()] = std::string(c.size - 2, 'x') + "\r\n";
      if (!c.told) continue;
      arguments.looks.emplace_back(std::in_place);
      arguments.looks.back()->size = static_cast<std::int64_t>(c.size);
    }
    arguments.usedUp.assign(c.files, false);
    const CodePage legacy = test::TestCodePage("CP1252");
    StdoutSink sink(environment.StandardOutput(), [](int) { return false; });
    SearchCommand command(environment, u"kw", legacy, 8);

    EXPECT_EQ(command.Run(arguments, sink), SearchCommand::kNoMatch);
    EXPECT_EQ(environment.platform.scannersAsked, std::vector<unsigned>{c.workers});
  }
}

}  // namespace
}  // namespace lumvex
