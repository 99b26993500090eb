#pragma once
// CommandLine: the arguments of lumvex-search, "[--encoding NAME] [--output-encoding MODE] [-j N]
// KEYWORD [FILE...]", taken apart without judging them further (the keyword is still the raw UTF-8
// argument). No FILE means standard input, "-".

#include <optional>
#include <string>
#include <vector>

#include "engine/run/ResultEncoding.h"

namespace lumvex {

struct CommandLine {
  // The file argument that stands for standard input.
  static constexpr const char* kStandardInput = "-";

  bool help = false;
  std::optional<std::string> encoding;
  ResultEncoding outputEncoding = ResultEncoding::kOriginal;
  std::optional<unsigned> jobs;  // workers; 1 scans on the calling thread alone
  std::string keyword;
  std::vector<std::string> files;

  // Options come before the keyword; "--" ends them, before the keyword or after it. Throws
  // UsageError.
  static CommandLine Parse(int argc, const char* const* argv);
};

}  // namespace lumvex
