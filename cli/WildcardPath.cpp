#include "cli/WildcardPath.h"

#include <algorithm>
#include <cstddef>

#include "cli/NamePattern.h"
#include "engine/scan/IoError.h"

namespace lumvex {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Where the part of `path` that starts at `at` ends: at the next separator or the end.
std::size_t PartEnd(std::string_view path, std::size_t at) {
  while (at < path.size() && !IsSeparator(path[at])) ++at;
  return at;
}

std::size_t SkipSeparators(std::string_view path, std::size_t at) {
  while (at < path.size() && IsSeparator(path[at])) ++at;
  return at;
}

// Past the separator and the `count` parts that follow `at`.
std::size_t SkipParts(std::string_view path, std::size_t at, int count) {
  for (int i = 0; i < count && at < path.size(); ++i) at = PartEnd(path, SkipSeparators(path, at));
  return at;
}

// The length of the path's start that names no folder entry: a drive ("C:"), or a share
// ("\\server\share"), which also covers a long or device path's prefix and what it leads to
// ("\\?\C:", "\\?\UNC" with the share after it as parts without wildcards, "\\.\Volume{...}").
// A root "\" is the separator before the first part.
std::size_t RootLength(std::string_view path) {
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    return SkipParts(path, 2, 2);
  }
  if (path.size() >= 2 && path[1] == ':') return 2;
  return 0;
}

// One part of the path, with the separators typed before it.
struct Part {
  std::string separators;
  std::string name;
};

std::vector<Part> PartsOf(std::string_view path) {
  std::vector<Part> parts;
  std::size_t at = 0;
  while (at < path.size()) {
    const std::size_t start = SkipSeparators(path, at);
    const std::size_t end = PartEnd(path, start);
    parts.push_back(
        {std::string(path.substr(at, start - at)), std::string(path.substr(start, end - start))});
    at = end;
  }
  return parts;
}

// The entries of `folder` as `system` lists them; none when it cannot, which goes to `unread`.
std::vector<WildcardPath::Folders::Entry> EntriesOf(const std::string& folder,
                                                    WildcardPath::Folders& system,
                                                    std::vector<std::string>& unread) {
  try {
    return system.EntriesOf(folder);
  } catch (const IoError& e) {
    unread.push_back(e.what());
    return {};
  }
}

// The entries of each of `folders` that `part` matches, folders only unless `filesToo`.
std::vector<std::string> MatchesIn(const std::vector<std::string>& folders, const Part& part,
                                   bool filesToo, WildcardPath::Folders& system,
                                   std::vector<std::string>& unread) {
  const NamePattern pattern(system.Folded(part.name));
  std::vector<std::string> matches;
  for (const std::string& folder : folders) {
    const std::string listed = folder + part.separators;
    for (const WildcardPath::Folders::Entry& entry : EntriesOf(listed, system, unread)) {
      if ((filesToo || entry.folder) && pattern.Matches(system.Folded(entry.name))) {
        matches.push_back(listed + entry.name);
      }
    }
  }
  return matches;
}

}  // namespace

WildcardPath::Expansion WildcardPath::Expand(const std::string& argument, Folders& folders) {
  const std::size_t rootLength = RootLength(argument);
  const std::vector<Part> parts = PartsOf(std::string_view(argument).substr(rootLength));
  const auto wild = [](const Part& part) { return NamePattern::HasWildcards(part.name); };
  const auto lastWild = std::find_if(parts.rbegin(), parts.rend(), wild);
  if (lastWild == parts.rend()) return {{argument}, {}};
  Expansion expansion;
  std::vector<std::string>& paths = expansion.names;
  paths = {argument.substr(0, rootLength)};
  for (const Part& part : parts) {
    if (!wild(part)) {
      for (std::string& path : paths) path += part.separators + part.name;
      continue;
    }
    // Only the last part, with no separator after it, may name a file.
    const bool filesToo = &part == &parts.back();
    paths = MatchesIn(paths, part, filesToo, folders, expansion.unread);
  }
  // Parts typed after the last wildcard name entries that may not be there in every match.
  if (lastWild != parts.rbegin()) {
    std::erase_if(paths, [&folders](const std::string& path) { return !folders.Exists(path); });
  }
  return expansion;
}

}  // namespace lumvex
