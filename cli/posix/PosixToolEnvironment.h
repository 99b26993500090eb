#pragma once
// PosixToolEnvironment: lumvex-search on Linux: POSIX files, standard input and pipes spooled to
// their end, standard output as descriptor 1,
// iconv's code page names and the locale's code page.

#include "cli/ToolEnvironment.h"
#include "platform/posix/PosixPlatform.h"

namespace lumvex {

class PosixToolEnvironment : public ToolEnvironment {
 public:
  Platform& Files() override { return platform_; }
  Language UserLanguage() override;
  WildcardPath::Expansion Matches(const std::string& argument) override;
  WholeInput StandardInput(const std::string& name, std::int64_t most) override;
  WholeInput ReadToEnd(const std::string& path, std::int64_t most) override;
  Entry LookAt(const std::string& file) override;
  std::unique_ptr<OutputFile> StandardOutput() override;
  std::unique_ptr<OutputFile> OpenEmptied(const std::string& path) override;
  bool IsBrokenPipe(int code) const override;
  std::string DefaultCodePageName() override;
  CodePage OpenCodePage(const std::string& name) override;
  std::string EncodingHelp() override;

 private:
  PosixPlatform platform_;
};

}  // namespace lumvex
