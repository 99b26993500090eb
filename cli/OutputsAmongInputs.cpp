/*
 * Compares the files a search would write with the files it reads, by file identity and not by the
 * text of their paths. A clash with a file the user named for output (--unmatched or -o) throws
 * and ends the run, while an input that is standard output's own file is only marked refused, so
 * the other inputs are still searched. The messages promise that nothing was written, which holds
 * only if the check runs before either output file is emptied.
 */
#include "cli/OutputsAmongInputs.h"

#include <cerrno>
#include <stdexcept>

#include "cli/CommandLine.h"
#include "cli/SearchCommand.h"
#include "engine/text/ProgramLanguage.h"

namespace lumvex {

namespace {

std::runtime_error UnmatchedIsStandardOutput(const std::string& path) {
  return std::runtime_error(
      path + std::string(Localized(
                 ": the --unmatched file is also standard output; nothing was searched or written",
                 ": --unmatched 的文件也是标准输出；没有搜索，也没有写入")));
}

std::runtime_error UnmatchedIsAnInput(const std::string& input) {
  return std::runtime_error(
      input + std::string(Localized(
                  ": input file is also the --unmatched file; nothing was searched or written",
                  ": 输入文件也是 --unmatched 的文件；没有搜索，也没有写入")));
}

std::runtime_error OutputIsAnInput(const std::string& input) {
  return std::runtime_error(
      input +
      std::string(Localized(": input file is also the -o file; nothing was searched or written",
                            ": 输入文件也是 -o 的文件；没有搜索，也没有写入")));
}

std::runtime_error OutputIsUnmatched(const std::string& path) {
  return std::runtime_error(
      path + std::string(Localized(
                 ": the -o file is also the --unmatched file; nothing was searched or written",
                 ": -o 的文件也是 --unmatched 的文件；没有搜索，也没有写入")));
}

// EINVAL comes from no failed call here; it gives the refusal the IoError form that
// FileArguments::refused holds for the search to report.
IoError InputIsTheOutput(const std::string& input) {
  return IoError(EINVAL, input + std::string(Localized(": input file is also the output",
                                                       ": 输入文件也是输出，不搜索")));
}

}  // namespace

// Changes only `files.refused`; a throw in the middle of the loop can leave earlier entries marked
// already.
void OutputsAmongInputs::Check(ToolEnvironment& environment,
                               const std::optional<std::string>& unmatched, FileArguments& files,
                               const std::optional<std::string>& outputFile) {
  // With -o FILE, standard output carries no results: its file among the inputs harms nothing.
  std::optional<FileIdentity> output;
  if (!outputFile) output = environment.StandardOutputIdentity();
  std::optional<FileIdentity> list;
  if (unmatched) list = environment.IdentityOf(*unmatched);
  // Cannot hold together with -o, as `output` is then empty; the -o file is compared with the list
  // below instead.
  if (list && output && *list == *output) throw UnmatchedIsStandardOutput(*unmatched);
  std::optional<FileIdentity> results;
  if (outputFile) results = environment.IdentityOf(*outputFile);
  if (results && list && *results == *list) throw OutputIsUnmatched(*outputFile);
  if (!output && !list && !results) return;
  // `refused` may be shorter than `files`; the loop assigns by index, so every file needs an
  // entry. Refusals set earlier keep their reason.
  files.refused.resize(files.files.size());
  for (std::size_t i = 0; i < files.files.size(); ++i) {
    // A used-up stream has nothing left to read, so naming it again is no clash.
    if (files.Refusal(i) || (i < files.usedUp.size() && files.usedUp[i])) continue;
    const std::optional<FileIdentity> input =
        files.Identity(i, [&](const std::string& file) { return environment.IdentityOf(file); });
    // Without an identity there is nothing to compare; the file stays among the inputs.
    if (!input) continue;
    const std::string name = files.files[i] == CommandLine::kStandardInput
                                 ? SearchCommand::StandardInputName()
                                 : files.files[i];
    if (list && *input == *list) throw UnmatchedIsAnInput(name);
    if (results && *input == *results) throw OutputIsAnInput(name);
    // The loop goes on after a refusal, so a later input that is the --unmatched file still
    // throws.
    if (output && *input == *output) files.refused[i] = InputIsTheOutput(name);
  }
}

}  // namespace lumvex
