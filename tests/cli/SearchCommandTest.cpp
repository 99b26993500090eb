// The command line's search in-process, on an in-memory file system that can make a file shrink
// or fail part-way through a read: what reaches standard output when a file lets it down.

#include "cli/SearchCommand.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/StdoutSink.h"
#include "cli/ToolEnvironment.h"
#include "engine/scan/IoError.h"
#include "tests/run/FakePlatform.h"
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

}  // namespace
}  // namespace lumvex
