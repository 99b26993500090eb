#include "cli/FileArguments.h"

#include <set>

#include "cli/Diagnostics.h"
#include "engine/text/ProgramLanguage.h"
#include "platform/common/SearchableFiles.h"

namespace lumvex {

namespace {

// A folder's record files are regular files, none of them a stream. A subfolder that could not
// be listed comes where its files would have, before those it did give.
// The text after the last separator ('/', or the platform's own).
std::string NamePart(const std::string& path, char separator) {
  const std::size_t slash = path.find_last_of(std::string{'/', separator});
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void AddFolder(const std::string& folder, FileArguments& expanded, char separator) {
  const SearchableFiles inside = SearchableFiles::In(folder);
  auto unreadable = inside.unreadable.begin();
  for (std::size_t i = 0; i <= inside.files.size(); ++i) {
    for (; unreadable != inside.unreadable.end() && unreadable->at == i; ++unreadable) {
      expanded.files.push_back(unreadable->folder);
      expanded.shown.push_back(SearchableFiles::Below(folder, unreadable->folder, separator));
      expanded.refused.resize(expanded.files.size());
      expanded.refused.back().emplace(unreadable->code,
                                      unreadable->folder + ": " + unreadable->reason);
    }
    if (i < inside.files.size()) {
      expanded.files.push_back(inside.files[i]);
      expanded.shown.push_back(SearchableFiles::Below(folder, inside.files[i], separator));
    }
  }
  expanded.usedUp.resize(expanded.files.size(), false);
}

}  // namespace

FileArguments FileArguments::Expand(ToolEnvironment& environment,
                                    const std::vector<std::string>& arguments,
                                    std::set<std::string> streamsRead) {
  FileArguments expanded;
  const char separator = environment.Files().PathSeparator();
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
        expanded.shown.push_back(NamePart(name, separator));
        expanded.usedUp.push_back(entry.stream && !streamsRead.insert(*entry.stream).second);
        expanded.looks.resize(expanded.files.size());
        expanded.looks.back() = entry;
        continue;
      }
      AddFolder(name, expanded, separator);
    }
  }
  expanded.refused.resize(expanded.files.size());
  return expanded;
}

}  // namespace lumvex
