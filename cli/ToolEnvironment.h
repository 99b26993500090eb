#pragma once
// ToolEnvironment: what lumvex-search takes from the operating system it runs on: the files, its
// standard output, the legacy code pages and how their names are written. Each system's entry
// point supplies one; everything else about the command is shared.

#include <memory>
#include <string>

#include "engine/CodePage.h"
#include "engine/OutputFile.h"
#include "engine/Platform.h"

namespace lumvex {

class ToolEnvironment {
 public:
  virtual ~ToolEnvironment() = default;

  virtual Platform& Files() = 0;
  // Standard output as a buffered writer named "standard output" in its errors; called once.
  virtual std::unique_ptr<OutputFile> StandardOutput() = 0;
  // Whether a write failed with `code` because the reader of a pipe has gone away.
  virtual bool IsBrokenPipe(int code) const = 0;

  // The legacy code page used without --encoding.
  virtual std::string DefaultCodePageName() = 0;
  // Throws std::invalid_argument for a name the system does not know.
  virtual CodePage OpenCodePage(const std::string& name) = 0;
  // The help's lines on how code pages are named and which one applies by default.
  virtual std::string EncodingHelp() = 0;
};

}  // namespace lumvex
