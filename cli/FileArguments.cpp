#include "cli/FileArguments.h"

#include "cli/CommandLine.h"
#include "cli/Diagnostics.h"
#include "engine/text/ProgramLanguage.h"
#include "platform/common/SearchableFiles.h"

namespace lumvex {

std::vector<std::string> ExpandFileArguments(ToolEnvironment& environment,
                                             const std::vector<std::string>& arguments,
                                             bool& failed) {
  std::vector<std::string> files;
  for (const std::string& argument : arguments) {
    if (argument == CommandLine::kStandardInput) {
      files.push_back(argument);
      continue;
    }
    const std::vector<std::string> matches = environment.Matches(argument);
    if (matches.empty()) {
      ReportError(argument + std::string(Localized(": no file matches", ": 没有与之相符的文件")));
      failed = true;
    }
    for (const std::string& name : matches) {
      if (!environment.Files().DirectoryExists(name)) {
        files.push_back(name);
        continue;
      }
      const std::vector<std::string> inside = SearchableFilesIn(name);
      files.insert(files.end(), inside.begin(), inside.end());
    }
  }
  return files;
}

}  // namespace lumvex
