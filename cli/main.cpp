// lumvex-search: the command-line front end. It searches files for a keyword with the same
// scanner and line rules as the window and writes what the window's result file would receive.

#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "cli/CommandLine.h"
#include "cli/Diagnostics.h"
#include "cli/HelpText.h"
#include "cli/KeywordArgument.h"
#include "cli/SearchCommand.h"
#include "cli/StdoutSink.h"
#include "cli/UsageError.h"
#include "engine/CodePage.h"
#include "platform/posix/PosixPlatform.h"
#include "platform/posix/SystemCodePage.h"

namespace lumvex {
namespace {

CodePage OpenCodePage(const std::string& name) {
  // An empty name would make iconv pick the locale's character set behind our back.
  if (!name.empty()) {
    try {
      return CodePage::Open(name);
    } catch (const std::invalid_argument&) {
    }
  }
  throw UsageError("unknown encoding '" + name + "'");
}

int Run(int argc, const char* const* argv) {
  const CommandLine line = CommandLine::Parse(argc, argv);
  if (line.help) {
    std::fputs(HelpText(SystemCodePageName()).c_str(), stdout);
    return SearchCommand::kMatched;
  }
  std::u16string keyword = KeywordArgument::Decode(line.keyword);
  const CodePage legacy = OpenCodePage(line.encoding ? *line.encoding : SystemCodePageName());
  PosixPlatform platform;
  StdoutSink sink(STDOUT_FILENO);
  const unsigned workers = line.jobs ? *line.jobs : ParallelScan::DefaultWorkers();
  SearchCommand command(platform, std::move(keyword), legacy, workers);
  return command.Run(line.files, sink);
}

}  // namespace
}  // namespace lumvex

int main(int argc, char** argv) {
  // The locale decides the default legacy code page.
  std::setlocale(LC_ALL, "");
  // A closed pipe then shows up as EPIPE from write(2), which ends the search quietly.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    return lumvex::Run(argc, argv);
  } catch (const lumvex::UsageError& e) {
    lumvex::ReportError(e.what());
    std::fputs("Try 'lumvex-search --help' for more information.\n", stderr);
  } catch (const std::exception& e) {
    lumvex::ReportError(e.what());
  }
  return lumvex::SearchCommand::kError;
}
