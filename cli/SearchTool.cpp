#include "cli/SearchTool.h"

#include <exception>
#include <stdexcept>

#include "cli/CommandLine.h"
#include "cli/Diagnostics.h"
#include "cli/FileArguments.h"
#include "cli/HelpText.h"
#include "cli/KeywordArgument.h"
#include "cli/SearchCommand.h"
#include "cli/StdoutSink.h"
#include "cli/UsageError.h"
#include "engine/parallel/ParallelScan.h"
#include "engine/run/LegacyCodePageNote.h"
#include "engine/text/ProgramLanguage.h"
#include "engine/text/UnsuitableCodePage.h"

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
  throw UsageError(ProgramLanguage() == Language::kChinese ? "未知的编码“" + name + "”"
                                                           : "unknown encoding '" + name + "'");
}

// A keyword character the code page cannot store never matches a line in that code page: said
// once, so that a search finding nothing is not a riddle.
void WarnOfUnstorable(const CodePage& legacy, const std::u16string& keyword) {
  if (const auto note = LegacyCodePageNote(legacy, keyword, NoteReader::kCommandLine)) {
    ReportError(*note);
  }
}

int Run(int argc, const char* const* argv, ToolEnvironment& environment) {
  const CommandLine line = CommandLine::Parse(argc, argv);
  if (line.help) {
    WriteHelp(HelpText(environment.EncodingHelp()));
    return SearchCommand::kMatched;
  }
  std::u16string keyword = KeywordArgument::Decode(line.keyword);
  const CodePage legacy =
      OpenCodePage(environment, line.encoding ? *line.encoding : environment.DefaultCodePageName());
  WarnOfUnstorable(legacy, keyword);
  StdoutSink sink(environment.StandardOutput(),
                  [&environment](int code) { return environment.IsBrokenPipe(code); });
  const unsigned workers = line.jobs ? *line.jobs : ParallelScan::DefaultWorkers();
  const FileArguments files = FileArguments::Expand(environment, line.files);
  SearchCommand command(environment, std::move(keyword), legacy, workers);
  command.EncodeOutput(line.outputEncoding);
  return command.Run(files, sink);
}

}  // namespace

int RunSearchTool(int argc, const char* const* argv, ToolEnvironment& environment) {
  SetProgramLanguage(environment.UserLanguage());
  try {
    return Run(argc, argv, environment);
  } catch (const UsageError& e) {
    ReportError(e.what());
    WriteDiagnostic(std::string(Localized("Try 'lumvex-search --help' for more information.\n",
                                          "请用“lumvex-search --help”查看说明。\n")));
  } catch (const std::exception& e) {
    ReportError(e.what());
  }
  return SearchCommand::kError;
}

}  // namespace lumvex
