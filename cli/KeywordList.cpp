#include "cli/KeywordList.h"

#include <span>
#include <string_view>

#include "cli/KeywordArgument.h"
#include "cli/SearchCommand.h"
#include "cli/UsageError.h"
#include "engine/source/KeywordListText.h"
#include "engine/text/KeywordFileSize.h"
#include "engine/text/KeywordFileText.h"
#include "engine/text/ProgramLanguage.h"

namespace lumvex {

namespace {

std::string ReadAll(ToolEnvironment::WholeInput input) {
  std::string bytes(static_cast<std::size_t>(input.size), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t got = input.file->ReadAt(
        static_cast<std::int64_t>(done), std::span<char>(bytes.data() + done, bytes.size() - done));
    if (got == 0) break;  // the file shrank meanwhile: what it holds now is the list
    done += got;
  }
  bytes.resize(done);
  return bytes;
}

// The bytes of a keyword file; none when it is a stream read already. One bigger than any list
// is refused, a stream (/dev/zero) as soon as more has come.
std::string ReadKeywordFile(const std::string& path, ToolEnvironment& environment,
                            std::set<std::string>& streamsRead) {
  const ToolEnvironment::Entry entry = environment.LookAt(path);
  if (entry.stream && !streamsRead.insert(*entry.stream).second) return {};
  constexpr std::int64_t kMost = KeywordFileSize::kMostBytes;
  const bool standardInput = path == CommandLine::kStandardInput;
  const std::string name = standardInput ? SearchCommand::StandardInputName() : path;
  ToolEnvironment::WholeInput input =
      standardInput ? environment.StandardInput(name, kMost) : environment.ReadToEnd(path, kMost);
  if (input.size > kMost) throw KeywordFileSize::TooBig(name);
  return ReadAll(std::move(input));
}

}  // namespace

KeywordList KeywordList::Gather(const CommandLine& line, ToolEnvironment& environment,
                                const CodePage& legacy) {
  KeywordList list;
  if (line.list.empty()) {
    list.query = SearchQuery(KeywordArgument::Decode(line.keyword));
    list.query.ignoreCase = line.ignoreCase;
    list.query.wholeCell = line.wholeCell;
    return list;
  }
  list.query.ignoreCase = line.ignoreCase;
  list.query.wholeCell = line.wholeCell;
  for (const CommandLine::ListPart& part : line.list) {
    if (!part.file) {
      // A -e holding line breaks is several keywords, as a pasted column is.
      list.query.AddLines(KeywordArgument::Text(part.text));
      continue;
    }
    const bool standardInput = part.text == CommandLine::kStandardInput;
    const KeywordFileText file =
        KeywordListText::Read(standardInput ? SearchCommand::StandardInputName() : part.text,
                              ReadKeywordFile(part.text, environment, list.streamsRead), legacy,
                              line.listHeader)
            .keywords;
    list.query.AddLines(file.text);
    list.query.AddReadings(file.text, file.other);
  }
  if (list.query.Empty()) {
    throw UsageError(
        std::string(Localized("no keyword to search for: the keywords of -e and -f are all blank",
                              "没有要搜索的关键字：-e 和 -f 给出的关键字都是空白的")));
  }
  return list;
}

}  // namespace lumvex
