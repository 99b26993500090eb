#include "cli/FileArguments.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <set>
#include <thread>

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

// The names, each looked at once. Thousands of names (a shell's `*.csv` over a folder of small
// files) are looked at by several threads: one look costs a few microseconds, all of them on one
// thread were a fifth of such a search's time, before any worker had started.
constexpr std::size_t kNamesPerThread = 1000;
constexpr std::size_t kNamesPerTake = 64;

std::vector<ToolEnvironment::Entry> LookAtAll(ToolEnvironment& environment,
                                              const std::vector<std::string>& names) {
  std::vector<ToolEnvironment::Entry> entries(names.size());
  const std::size_t threads =
      std::min<std::size_t>(environment.Files().Processors(), names.size() / kNamesPerThread);
  std::atomic<std::size_t> next{0};
  std::mutex failed;
  std::exception_ptr failure;
  const auto look = [&] {
    try {
      for (std::size_t first; (first = next.fetch_add(kNamesPerTake)) < names.size();) {
        const std::size_t end = std::min(first + kNamesPerTake, names.size());
        for (std::size_t i = first; i < end; ++i) entries[i] = environment.LookAt(names[i]);
      }
    } catch (...) {
      const std::lock_guard lock(failed);
      if (!failure) failure = std::current_exception();
      next = names.size();
    }
  };
  {
    std::vector<std::jthread> helpers;
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(look);
    look();
  }
  if (failure) std::rethrow_exception(failure);
  return entries;
}

// The record files found in folders are looked at too, all at once: their sizes tell how many
// workers to start, and their identities spare the check against standard output's file a look
// at each, one after another.
void LookInsideFolders(ToolEnvironment& environment, FileArguments& expanded) {
  expanded.looks.resize(expanded.files.size());
  std::vector<std::size_t> inside;
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < expanded.files.size(); ++i) {
    if (expanded.looks[i] || expanded.Refusal(i)) continue;
    inside.push_back(i);
    paths.push_back(expanded.files[i]);
  }
  const std::vector<ToolEnvironment::Entry> entries = LookAtAll(environment, paths);
  for (std::size_t k = 0; k < inside.size(); ++k) expanded.looks[inside[k]] = entries[k];
}

}  // namespace

FileArguments FileArguments::Expand(ToolEnvironment& environment,
                                    const std::vector<std::string>& arguments,
                                    std::set<std::string> streamsRead) {
  FileArguments expanded;
  const char separator = environment.Files().PathSeparator();
  std::vector<std::string> names;
  for (const std::string& argument : arguments) {
    const WildcardPath::Expansion matches = environment.Matches(argument);
    for (const std::string& unread : matches.unread) ReportError(unread);
    if (matches.names.empty() && matches.unread.empty()) {
      ReportError(argument + std::string(Localized(": no file matches", ": 没有与之相符的文件")));
    }
    expanded.failed = expanded.failed || matches.names.empty() || !matches.unread.empty();
    names.insert(names.end(), matches.names.begin(), matches.names.end());
  }
  const std::vector<ToolEnvironment::Entry> entries = LookAtAll(environment, names);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const ToolEnvironment::Entry& entry = entries[i];
    if (entry.folder) {
      AddFolder(names[i], expanded, separator);
      continue;
    }
    expanded.files.push_back(names[i]);
    expanded.shown.push_back(NamePart(names[i], separator));
    expanded.usedUp.push_back(entry.stream && !streamsRead.insert(*entry.stream).second);
    expanded.looks.resize(expanded.files.size());
    expanded.looks.back() = entry;
  }
  expanded.refused.resize(expanded.files.size());
  LookInsideFolders(environment, expanded);
  return expanded;
}

}  // namespace lumvex
