#pragma once
// OutputError: a failed write to standard output. It ends the whole search (unlike an unreadable
// input file), and a closed pipe ends it quietly.

#include <cerrno>

#include "engine/IoError.h"

namespace lumvex {

class OutputError : public IoError {
 public:
  explicit OutputError(int code) : IoError(ForPath(code, "standard output")) {}

  bool BrokenPipe() const noexcept { return code() == EPIPE; }
};

}  // namespace lumvex
