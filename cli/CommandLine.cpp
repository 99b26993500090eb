#include "cli/CommandLine.h"

#include <charconv>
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

// One of the names of ResultEncodingName.
ResultEncoding ParseOutputEncoding(std::string_view text) {
  if (const std::optional<ResultEncoding> encoding = ResultEncodingNamed(text)) return *encoding;
  throw UsageError(ProgramLanguage() == Language::kChinese
                       ? "未知的输出编码“" + std::string(text) +
                             "”（可用 original、legacy、utf-8 或 utf-8-bom）"
                       : "unknown output encoding '" + std::string(text) +
                             "' (original, legacy, utf-8 or utf-8-bom)");
}

// Takes one option at argv[i]; returns false when argv[i] is no option (the keyword begins).
bool TakeOption(CommandLine& line, int argc, const char* const* argv, int& i) {
  const std::string_view arg = argv[i];
  if (arg == "--help") {
    line.help = true;
  } else if (arg == kEncodingOption) {
    if (i + 1 >= argc) {
      throw UsageError(std::string(Localized("option --encoding needs a code page name",
                                             "选项 --encoding 需要代码页的名称")));
    }
    line.encoding = argv[++i];
  } else if (arg == kOutputEncodingOption) {
    if (i + 1 >= argc) {
      throw UsageError(std::string(
          Localized("option --output-encoding needs original, legacy, utf-8 or utf-8-bom",
                    "选项 --output-encoding 需要 original、legacy、utf-8 或 utf-8-bom")));
    }
    line.outputEncoding = ParseOutputEncoding(argv[++i]);
  } else if (arg == "-j") {
    if (i + 1 >= argc) {
      throw UsageError(
          std::string(Localized("option -j needs a number of workers", "选项 -j 需要工作线程数")));
    }
    line.jobs = ParseJobs(argv[++i]);
  } else if (arg.starts_with("-j")) {
    line.jobs = ParseJobs(arg.substr(2));
  } else if (arg.starts_with("--encoding=")) {
    line.encoding = std::string(arg.substr(kEncodingOption.size() + 1));
  } else if (arg.starts_with("--output-encoding=")) {
    line.outputEncoding = ParseOutputEncoding(arg.substr(kOutputEncodingOption.size() + 1));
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
  if (line.help) return line;
  if (i >= argc) throw UsageError(std::string(Localized("missing keyword", "缺少关键字")));
  line.keyword = argv[i++];
  // "--" may also stand between the keyword and the files, once and only if none came before.
  if (!optionsEnded && i < argc && std::string_view(argv[i]) == kEndOfOptions) ++i;
  for (; i < argc; ++i) line.files.emplace_back(argv[i]);
  if (line.files.empty()) line.files.emplace_back(kStandardInput);
  return line;
}

}  // namespace lumvex
