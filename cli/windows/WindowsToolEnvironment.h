#pragma once
// WindowsToolEnvironment: lumvex-search on Windows: files through the Windows layer, standard
// input and pipes spooled to their end, standard output as the process's output handle (bytes
// unchanged), Windows code page numbers and names.

#include "cli/ToolEnvironment.h"
#include "platform/windows/WindowsPlatform.h"

namespace lumvex {

class WindowsToolEnvironment : public ToolEnvironment {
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
  WindowsPlatform platform_;
};

}  // namespace lumvex
