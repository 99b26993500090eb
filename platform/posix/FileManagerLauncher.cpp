/*
 * Appends the file to a configured command, runs it and judges success by the reply it prints;
 * failing that, starts the fallback detached on the file's parent folder.
 */
#include "platform/posix/FileManagerLauncher.h"

#include <utility>

#include "platform/posix/ChildProcess.h"

namespace lumvex {

namespace {

bool KeptInUri(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '/';
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // For "/a.csv" the text before the slash is empty, so the root is named explicitly.
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

FileManagerLauncher::FileManagerLauncher() : FileManagerLauncher(Commands{}) {}

FileManagerLauncher::FileManagerLauncher(Commands commands) : commands_(std::move(commands)) {}

std::string FileManagerLauncher::FileUri(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const char byte : path) {
    // Byte 0xE6 gives the indexes 14 and 6, so "%E6"; as a negative char it would index outside
    // the table.
    const auto c = static_cast<unsigned char>(byte);
    if (KeptInUri(c)) {
      uri += byte;
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xF];
    }
  }
  return uri;
}

bool FileManagerLauncher::Show(const std::string& path) const {
  if (!commands_.showItems.empty()) {
    std::vector<std::string> call = commands_.showItems;
    // A quote in the path arrives here as %27, so it cannot end the quoted string early.
    call.push_back("['" + FileUri(path) + "']");
    call.push_back("''");
    if (OutputOf(call, commands_.timeout).starts_with("()")) return true;
  }
  if (commands_.fallback.empty()) return false;
  std::vector<std::string> open = commands_.fallback;
  open.push_back(FolderOf(path));
  return StartDetached(open);
}

}  // namespace lumvex
