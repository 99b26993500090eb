#include "cli/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "cli/UsageError.h"
#include "engine/text/ProgramLanguage.h"

namespace lumvex {

namespace {

constexpr std::string_view kEncodingOption = "--encoding";
constexpr std::string_view kOutputEncodingOption = "--output-encoding";
constexpr std::string_view kEndOfOptions = "--";
constexpr unsigned kMostJobs = 256;

// A whole number from 1 to kMostJobs.
unsigned ParseJobs(std::string_view text) {
  unsigned jobs = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
  if (error != std::errc() || end != text.data() + text.size() || jobs < 1 || jobs > kMostJobs) {
    const std::string most = std::to_string(kMostJobs);
    throw UsageError(ProgramLanguage() == Language::kChinese
                         ? "选项 -j 需要 1 到 " + most + " 个工作线程，而不是“" +
                               std::string(text) + "”"
                         : "option -j needs a number of workers from 1 to " + most + ", not '" +
                               std::string(text) + "'");
  }
  return jobs;
}

// The value of the option `name` at argv[i]: the rest of the argument ("-eKEYWORD",
// "--encoding=NAME") or the argument after it. None when argv[i] is another argument.
std::optional<std::string> ValueOf(std::string_view name, int argc, const char* const* argv, int& i,
                                   std::string_view missing) {
  const std::string_view arg = argv[i];
  if (arg == name) {
    if (i + 1 >= argc) throw UsageError(std::string(missing));
    return std::string(argv[++i]);
  }
  // Short options take their value right after them, long ones after "=".
  const std::string joined = name.size() == 2 ? std::string(name) : std::string(name) + "=";
  if (arg.starts_with(joined)) return std::string(arg.substr(joined.size()));
  return std::nullopt;
}

// Standard output carries the matching lines: the keywords that found nothing go to a file.
void RefuseStandardOutput(const std::string& name) {
  if (name != CommandLine::kStandardInput) return;
  throw UsageError(std::string(
      Localized("option --unmatched needs a file name: standard output carries the lines found",
                "选项 --unmatched 需要文件名：标准输出用于写出搜索到的行")));
}

// One of the names of ResultEncodingName.
ResultEncoding ParseOutputEncoding(std::string_view text) {
  if (const std::optional<ResultEncoding> encoding = ResultEncodingNamed(text)) return *encoding;
  throw UsageError(ProgramLanguage() == Language::kChinese
                       ? "未知的输出编码“" + std::string(text) +
                             "”（可用 original、legacy、utf-8、utf-8-bom 或 auto）"
                       : "unknown output encoding '" + std::string(text) +
                             "' (original, legacy, utf-8, utf-8-bom or auto)");
}

// "skip" (the first row of a .csv, .tsv or workbook list is its title) or "keep".
ListHeader ParseListHeader(std::string_view text) {
  if (text == "skip") return ListHeader::kSkip;
  if (text == "keep") return ListHeader::kKeep;
  throw UsageError(ProgramLanguage() == Language::kChinese
                       ? "选项 --list-header 需要 skip 或 keep，而不是“" + std::string(text) + "”"
                       : "option --list-header needs skip or keep, not '" + std::string(text) +
                             "'");
}

// Takes one option at argv[i]; returns false when argv[i] is no option (the keyword or, after a
// list, the first file begins).
bool TakeOption(CommandLine& line, int argc, const char* const* argv, int& i) {
  const std::string_view arg = argv[i];
  if (arg == "--help") {
    line.help = true;
  } else if (arg == "--version") {
    line.version = true;
  } else if (arg == "-i") {
    line.ignoreCase = true;
  } else if (arg == "-x" || arg == "--whole-cell") {
    line.wholeCell = true;
  } else if (arg == "--with-source") {
    line.withSource = true;
  } else if (arg == "--header") {
    line.header = true;
  } else if (auto name = ValueOf(kEncodingOption, argc, argv, i,
                                 Localized("option --encoding needs a code page name",
                                           "选项 --encoding 需要代码页的名称"))) {
    line.encoding = std::move(*name);
  } else if (auto mode = ValueOf(
                 kOutputEncodingOption, argc, argv, i,
                 Localized("option --output-encoding needs original, legacy, utf-8, utf-8-bom or "
                           "auto",
                           "选项 --output-encoding 需要 original、legacy、utf-8、utf-8-bom 或 "
                           "auto"))) {
    line.outputEncoding = ParseOutputEncoding(*mode);
  } else if (auto header = ValueOf("--list-header", argc, argv, i,
                                   Localized("option --list-header needs skip or keep",
                                             "选项 --list-header 需要 skip 或 keep"))) {
    line.listHeader = ParseListHeader(*header);
  } else if (auto jobs = ValueOf(
                 "-j", argc, argv, i,
                 Localized("option -j needs a number of workers", "选项 -j 需要工作线程数"))) {
    line.jobs = ParseJobs(*jobs);
  } else if (auto keyword = ValueOf("-e", argc, argv, i,
                                    Localized("option -e needs a keyword", "选项 -e 需要关键字"))) {
    line.list.push_back({false, std::move(*keyword)});
  } else if (auto file = ValueOf("-f", argc, argv, i,
                                 Localized("option -f needs a file name", "选项 -f 需要文件名"))) {
    line.list.push_back({true, std::move(*file)});
  } else if (auto output =
                 ValueOf("-o", argc, argv, i,
                         Localized("option -o needs a file name", "选项 -o 需要文件名"))) {
    // "-o -" is standard output, as it is without -o.
    line.output = *output == CommandLine::kStandardInput ? std::nullopt : std::move(output);
  } else if (auto unmatched = ValueOf("--unmatched", argc, argv, i,
                                      Localized("option --unmatched needs a file name",
                                                "选项 --unmatched 需要文件名"))) {
    RefuseStandardOutput(*unmatched);
    line.unmatched = std::move(unmatched);
  } else if (arg.size() > 1 && arg[0] == '-') {
    throw UsageError(std::string(Localized("unknown option ", "未知的选项 ")) + std::string(arg));
  } else {
    return false;
  }
  ++i;
  return true;
}

}  // namespace

CommandLine CommandLine::Parse(int argc, const char* const* argv) {
  CommandLine line;
  int i = 1;
  bool optionsEnded = false;
  while (i < argc) {
    if (std::string_view(argv[i]) == kEndOfOptions) {
      ++i;
      optionsEnded = true;
      break;
    }
    if (!TakeOption(line, argc, argv, i)) break;
  }
  if (line.help || line.version) return line;
  // With -e or -f the keywords are given: every argument left is a file, as with grep.
  if (line.list.empty()) {
    if (i >= argc) throw UsageError(std::string(Localized("missing keyword", "缺少关键字")));
    line.keyword = argv[i++];
    // "--" may also stand between the keyword and the files, once and only if none came before.
    if (!optionsEnded && i < argc && std::string_view(argv[i]) == kEndOfOptions) ++i;
  }
  for (; i < argc; ++i) line.files.emplace_back(argv[i]);
  if (line.files.empty()) {
    // Standard input read for the keywords is used up: searching it would find nothing.
    if (line.ListFromStandardInput()) {
      throw UsageError(std::string(
          Localized("the keywords come from standard input (-f -): name the files to search",
                    "关键字来自标准输入（-f -），请给出要搜索的文件")));
    }
    line.files.emplace_back(kStandardInput);
  }
  return line;
}

bool CommandLine::ListFromStandardInput() const {
  return std::any_of(list.begin(), list.end(),
                     [](const ListPart& part) { return part.file && part.text == kStandardInput; });
}

}  // namespace lumvex
