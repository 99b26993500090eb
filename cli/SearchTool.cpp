#include "cli/SearchTool.h"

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
#include "engine/parallel/ParallelScan.h"
#include "engine/text/UnsuitableCodePage.h"
#include "engine/text/Utf8.h"

namespace lumvex {
namespace {

CodePage OpenCodePage(ToolEnvironment& environment, const std::string& name) {
  // An empty name would make iconv pick the locale's character set behind our back.
  if (!name.empty()) {
    try {
      return environment.OpenCodePage(name);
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

int Run(int argc, const char* const* argv, ToolEnvironment& environment) {
  const CommandLine line = CommandLine::Parse(argc, argv);
  if (line.help) {
    std::fputs(HelpText(environment.EncodingHelp()).c_str(), stdout);
    return SearchCommand::kMatched;
  }
  std::u16string keyword = KeywordArgument::Decode(line.keyword);
  const CodePage legacy =
      OpenCodePage(environment, line.encoding ? *line.encoding : environment.DefaultCodePageName());
  WarnOfUnstorable(legacy, keyword);
  StdoutSink sink(environment.StandardOutput(),
                  [&environment](int code) { return environment.IsBrokenPipe(code); });
  const unsigned workers = line.jobs ? *line.jobs : ParallelScan::DefaultWorkers();
  SearchCommand command(environment, std::move(keyword), legacy, workers);
  return command.Run(line.files, sink);
}

}  // namespace

int RunSearchTool(int argc, const char* const* argv, ToolEnvironment& environment) {
  try {
    return Run(argc, argv, environment);
  } catch (const UsageError& e) {
    ReportError(e.what());
    WriteDiagnostic("Try 'lumvex-search --help' for more information.\n");
  } catch (const std::exception& e) {
    ReportError(e.what());
  }
  return SearchCommand::kError;
}

}  // namespace lumvex
