#pragma once
// RecordingPlatform: the real POSIX platform with three test hooks. It records editor requests
// instead of starting an editor, can fail the opening of an input file, and calls a hook at
// every read of an input file, which is where a test looks at the window from inside a run.

#include <functional>
#include <string>
#include <vector>

#include "platform/posix/PosixPlatform.h"

namespace lumvex {

class RecordingPlatform : public PosixPlatform {
 public:
  // Called before an input file is opened; may throw to fail the opening.
  std::function<void(const std::string& path)> beforeOpen;
  // Called before every read of an input file.
  std::function<void(const std::string& path)> onRead;
  // The paths the run asked the editor to open.
  std::vector<std::string> editorRequests;
  std::vector<std::string> defaultProgramRequests;

  std::unique_ptr<InputFile> OpenForReading(const std::string& path) override;
  void OpenInTextEditor(const std::string& path) override { editorRequests.push_back(path); }
  void OpenWithDefaultProgram(const std::string& path) override {
    defaultProgramRequests.push_back(path);
  }
};

}  // namespace lumvex
