#pragma once
// CliRunner: runs the built lumvex-search binary on fixture files in a private temporary folder,
// capturing its exit status, standard output and standard error byte for byte.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/TempFolder.h"

namespace lumvex::test {

struct CliResult {
  int exitStatus = -1;  // the exit status, or 128 + the signal that ended the process
  std::string out;
  std::string err;
};

// What the program reads on standard input: nothing (/dev/null), bytes through a pipe, or a file;
// or it starts with standard input closed.
struct CliInput {
  std::optional<std::string> piped;  // written into a pipe while the program runs
  std::string file = "/dev/null";    // opened otherwise; "" leaves standard input closed
};

// What every message the program writes on standard error begins with.
inline const std::string kPrefix = "lumvex-search: ";

// What the file holds that standard output is appended to with OutputTarget::kAppended.
inline constexpr const char* kEarlierOutput = "earlier\r\n";

// The note after a run that wrote GBK and UTF-8 lines as they were, and its opening, which the
// keyword-list suites set aside (their fixtures mix the two on purpose).
inline constexpr std::string_view kMixedNoteOpening = "lumvex-search: note: the output mixes lines";
inline const std::string kMixedNote =
    std::string(kMixedNoteOpening) +
    " in GBK and in UTF-8, one of which Notepad and Excel show garbled; --output-encoding legacy, "
    "utf-8 or utf-8-bom writes them all in one encoding\n";

// Where the program's standard output goes.
enum class OutputTarget {
  kFile,        // captured into CliResult::out
  kAppended,    // appended (>>) to a file that holds kEarlierOutput, captured with it
  kClosedPipe,  // a pipe nobody reads any more: writes fail with EPIPE
  kFullDevice,  // /dev/full: writes fail with ENOSPC
  kMerged,      // as kFile, standard error into the same open file (`> out 2>&1`)
};

class CliRunner {
 public:
  // The full path of `name` inside the temporary folder.
  std::string Path(const std::string& name) const;
  // `args` with every "@name" replaced by the full path of fixture `name`.
  std::vector<std::string> Resolve(const std::vector<std::string>& args) const;
  // Writes a fixture file and returns its full path.
  std::string WriteFile(const std::string& name, const std::string& bytes) const;
  std::string MakeFolder(const std::string& name) const;

  // Standard output goes to fixture `name` (in place of a file of the runner's own) for kFile,
  // kAppended and kMerged.
  void OutputTo(const std::string& name) { outName_ = name; }
  // Runs the program as the unprivileged user "nobody" when the tests run as root, so that
  // permissions stop it. The folder and what the program is to read must be open to others.
  void Unprivileged() { unprivileged_ = true; }

  // Runs lumvex-search with `args` in the C locale plus `env` ("NAME=value", LC_ALL=... in place of
  // the C locale's); no LUMVEX_ENCODING unless `env` sets it.
  CliResult Run(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                OutputTarget target = OutputTarget::kFile, const CliInput& input = {}) const;

 private:
  TempFolder folder_;
  std::string outName_ = ".stdout";
  bool unprivileged_ = false;
};

}  // namespace lumvex::test
