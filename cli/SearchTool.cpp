#include "cli/SearchTool.h"

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

#include "ProgramVersion.h"
#include "cli/CommandLine.h"
#include "cli/Diagnostics.h"
#include "cli/FileArguments.h"
#include "cli/HelpText.h"
#include "cli/KeywordList.h"
#include "cli/OutputsAmongInputs.h"
#include "cli/SearchCommand.h"
#include "cli/StdoutSink.h"
#include "cli/UnmatchedKeywords.h"
#include "cli/UsageError.h"
#include "cli/WorkbookOutput.h"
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
      // This error keeps its own message; the std::invalid_argument below loses its text and falls
      // through to the unknown encoding message, as an empty name does.
      throw UsageError(e.what());
    } catch (const std::invalid_argument&) {
    }
  }
  throw UsageError(ProgramLanguage() == Language::kChinese ? "未知的编码“" + name + "”"
                                                           : "unknown encoding '" + name + "'");
}

// A keyword character the code page cannot store never matches a line in that code page: said
// once, of a list's first such keyword, so that a search finding nothing is not a riddle.
void WarnOfUnstorable(const CodePage& legacy, const SearchQuery& query) {
  for (const std::u16string& keyword : query.keywords) {
    if (const auto note = LegacyCodePageNote(legacy, keyword, NoteReader::kCommandLine)) {
      ReportError(*note);
      return;
    }
  }
}

// Standard output, or the -o FILE (emptied now, so a name that cannot be written ends the command
// before the search): a workbook when FILE ends in .xlsx, else the bytes standard output gets.
std::unique_ptr<ResultOutput> OpenOutput(ToolEnvironment& environment,
                                         const std::optional<std::string>& path) {
  const auto isBrokenPipe = [&environment](int code) { return environment.IsBrokenPipe(code); };
  if (!path) return std::make_unique<StdoutSink>(environment.StandardOutput(), isBrokenPipe);
  std::unique_ptr<OutputFile> file = environment.OpenEmptied(*path);
  if (WorkbookOutput::Names(*path)) return std::make_unique<WorkbookOutput>(std::move(file), *path);
  return std::make_unique<StdoutSink>(std::move(file), isBrokenPipe);
}

int Run(int argc, const char* const* argv, ToolEnvironment& environment) {
  const CommandLine line = CommandLine::Parse(argc, argv);
  if (line.help) {
    WriteHelp(HelpText(environment.EncodingHelp()));
    return SearchCommand::kMatched;
  }
  if (line.version) {
    WriteHelp(std::string("lumvex-search ") + kProgramVersion + "\n");
    return SearchCommand::kMatched;
  }
  const CodePage legacy =
      OpenCodePage(environment, line.encoding ? *line.encoding : environment.DefaultCodePageName());
  const KeywordList keywords = KeywordList::Gather(line, environment, legacy);
  WarnOfUnstorable(legacy, keywords.query);
  // The inputs are known before anything is written, so that no output is among them unseen.
  FileArguments files = FileArguments::Expand(environment, line.files, keywords.streamsRead);
  OutputsAmongInputs::Check(environment, line.unmatched, files, line.output);
  UnmatchedKeywords unmatched(environment, keywords.query, line.unmatched);
  const std::unique_ptr<ResultOutput> out = OpenOutput(environment, line.output);
  const unsigned workers = line.jobs ? *line.jobs : environment.Files().Processors();
  SearchCommand command(environment, keywords.query, legacy, workers);
  command.EncodeOutput(line.outputEncoding);
  RecordLayout layout;
  layout.withSource = line.withSource;
  layout.header = line.header;
  command.Lay(layout);
  return unmatched.Report(command.Run(files, *out, unmatched.Found()));
}

}  // namespace

int RunSearchTool(int argc, const char* const* argv, ToolEnvironment& environment) {
  // Set before parsing, because the messages and the help choose their language when they are
  // built.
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
