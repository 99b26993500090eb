#pragma once
// OutputError: a failed write to standard output. It ends the whole search (unlike an unreadable
// input file), and a closed pipe ends it quietly.

#include "engine/scan/IoError.h"

namespace lumvex {

class OutputError : public IoError {
 public:
  // `cause` is the write's failure, its message naming standard output.
  OutputError(const IoError& cause, bool brokenPipe) : IoError(cause), brokenPipe_(brokenPipe) {}

  bool BrokenPipe() const noexcept { return brokenPipe_; }

 private:
  bool brokenPipe_;
};

}  // namespace lumvex
