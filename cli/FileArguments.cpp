#include "cli/FileArguments.h"

#include <set>

#include "cli/Diagnostics.h"
#include "engine/text/ProgramLanguage.h"
#include "platform/common/SearchableFiles.h"

namespace lumvex {

namespace {

// A folder's record files are regular files, none of them a stream. A subfolder that could not
// be listed comes where its files would have, before those it did give.
void AddFolder(const std::string& folder, FileArguments& expanded) {
  const SearchableFiles inside = SearchableFiles::In(folder);
  auto unreadable = inside.unreadable.begin();
  for (std::size_t i = 0; i <= inside.files.size(); ++i) {
    for (; unreadable != inside.unreadable.end() && unreadable->at == i; ++unreadable) {
      expanded.files.push_back(unreadable->folder);
      expanded.refused.resize(expanded.files.size());
      expanded.refused.back().emplace(unreadable->code,
                                      unreadable->folder + ": " + unreadable->reason);
    }
    if (i < inside.files.size()) expanded.files.push_back(inside.files[i]);
  }
  expanded.usedUp.resize(expanded.files.size(), false);
}

}  // namespace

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
      AddFolder(name, expanded);
    }
  }
  expanded.refused.resize(expanded.files.size());
  return expanded;
}

}  // namespace lumvex
