#include "platform/posix/TextEditorLauncher.h"

#include <utility>

#include "platform/posix/ChildProcess.h"

namespace lumvex {

namespace {

std::vector<std::string> With(std::vector<std::string> command,
                              std::initializer_list<std::string> extra) {
  command.insert(command.end(), extra);
  return command;
}

std::string FirstLine(const std::string& text) {
  const std::size_t end = text.find_first_of("\r\n");
  // With no line end, `end` is npos and substr takes the whole text.
  std::string line = text.substr(0, end);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
  return line;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
  // Strictly longer, so a bare ".desktop" with no name before it is refused.
  return text.size() > suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

TextEditorLauncher::TextEditorLauncher() : TextEditorLauncher(Commands{}) {}

TextEditorLauncher::TextEditorLauncher(Commands commands) : commands_(std::move(commands)) {}

TextEditorLauncher TextEditorLauncher::GenericOpener() {
  Commands commands;
  commands.query.clear();
  commands.launch.clear();
  return TextEditorLauncher(std::move(commands));
}

bool TextEditorLauncher::Open(const std::string& path) const {
  const std::string handler = TextHandler();
  if (!handler.empty() && !commands_.launch.empty() &&
      StartDetached(With(commands_.launch, {handler, path}))) {
    return true;
  }
  // An empty command switches its step off; with launch and fallback both empty the result is
  // false.
  return !commands_.fallback.empty() && StartDetached(With(commands_.fallback, {path}));
}

// The desktop id of the text/plain handler, or empty when none is configured or answered.
std::string TextEditorLauncher::TextHandler() const {
  if (commands_.query.empty()) return {};
  const std::string id = FirstLine(OutputOf(commands_.query, commands_.queryTimeout));
  return EndsWith(id, ".desktop") && id.find('/') == std::string::npos ? id : std::string();
}

}  // namespace lumvex
