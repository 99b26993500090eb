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
#include "engine/UnsuitableCodePage.h"
#include "engine/Utf8.h"
#include "platform/posix/PosixPlatform.h"
#include "platform/posix/SystemCodePage.h"

namespace lumvex {
namespace {

CodePage OpenCodePage(const std::string& name) {
  // An empty name would make iconv pick the locale's character set behind our back.
  if (!name.empty()) {
    try {
      return CodePage::Open(name);
    } catch (const UnsuitableCodePage& e) {
      throw UsageError(e.what());
    } catch (const std::invalid_argument&) {
    }
  }
  throw UsageError("unknown encoding '" + name + "'");
}

// A keyword character the code page cannot store never matches a line in that code page: said
// once, so that a search finding nothing is not a riddle.
void WarnOfUnstorable(const CodePage& legacy, const std::u16string& keyword) {
  const std::u16string missing = legacy.FirstUnstorable(keyword);
  if (missing.empty()) return;
  ReportError("note: " + legacy.Name() + " cannot store '" + Utf8::Encode(missing).value_or("?") +
              "' of the keyword, so only UTF-8 lines can match; --encoding NAME or "
              "LUMVEX_ENCODING names the code page of the files");
}

int Run(int argc, const char* const* argv) {
  const CommandLine line = CommandLine::Parse(argc, argv);
  if (line.help) {
    std::fputs(HelpText(SystemCodePageName()).c_str(), stdout);
    return SearchCommand::kMatched;
  }
  std::u16string keyword = KeywordArgument::Decode(line.keyword);
  const CodePage legacy = OpenCodePage(line.encoding ? *line.encoding : SystemCodePageName());
  WarnOfUnstorable(legacy, keyword);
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
