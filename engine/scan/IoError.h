#pragma once
// IoError: the failure of a file operation. It carries the system's error code and a message
// that names the file or folder concerned, e.g. "/data/a.csv: Permission denied".
// Every file operation of the engine and the platform layer reports failure by throwing it.

#include <stdexcept>
#include <string>

namespace lumvex {

// The code of a read that delivered fewer bytes than the file's size promised (the file shrank).
inline constexpr int kReadBeyondEndOfFile = 100;

class IoError : public std::runtime_error {
 public:
  IoError(int code, const std::string& message);

  // "<path>: <text>", where text is "Read beyond end of file" for kReadBeyondEndOfFile, the
  // system's message for the code, or "I/O error <code>" where the system has none (the program's
  // own two texts in the program's language).
  static IoError ForPath(int code, const std::string& path);

  int code() const noexcept { return code_; }

 private:
  int code_;
};

// Where ForPath finds the system's text for a code ("" where the system has none). Unset, it is
// the C library's text for an errno value; the Windows layer sets the text Windows gives its own
// error codes. Set once at start-up, before any error is made.
using SystemErrorText = std::string (*)(int code);
void SetSystemErrorText(SystemErrorText text);

}  // namespace lumvex
