#include "cli/FileArguments.h"

#include <set>

#include "cli/Diagnostics.h"
#include "engine/text/ProgramLanguage.h"
#include "platform/common/SearchableFiles.h"

namespace lumvex {

FileArguments FileArguments::Expand(ToolEnvironment& environment,
                                    const std::vector<std::string>& arguments,
                                    std::set<std::string> streamsRead) {
  FileArguments expanded;
  for (const std::string& argument : arguments) {
    const WildcardPath::Expansion matches = environment.Matches(argument);
    for (const std::string& unread : matches.unread) ReportError(unread);
    if (matches.names.empty() && matches.unread.empty()) {
      ReportError(argument + std::string(Localized(": no file matches", ": 没有与之相符的文件")));
    }
    expanded.failed = expanded.failed || matches.names.empty() || !matches.unread.empty();
    for (const std::string& name : matches.names) {
      const ToolEnvironment::Entry entry = environment.LookAt(name);
      if (!entry.folder) {
        expanded.files.push_back(name);
        expanded.usedUp.push_back(entry.stream && !streamsRead.insert(*entry.stream).second);
        continue;
      }
      // A folder's record files are regular files, none of them a stream.
      const std::vector<std::string> inside = SearchableFilesIn(name);
      expanded.files.insert(expanded.files.end(), inside.begin(), inside.end());
      expanded.usedUp.resize(expanded.files.size(), false);
    }
  }
  return expanded;
}

}  // namespace lumvex
