#pragma once
// NameShortRead: a scanner cannot know the name of the file it reads, so the error of a read
// that came up short (the file shrank) is given the file's path by whoever opened it.

#include <exception>
#include <string>

#include "engine/IoError.h"

namespace lumvex {

// `error` itself unless it is an IoError with kReadBeyondEndOfFile; then the same error naming
// `path`.
inline std::exception_ptr NameShortRead(std::exception_ptr error, const std::string& path) {
  try {
    std::rethrow_exception(error);
  } catch (const IoError& e) {
    if (e.code() == kReadBeyondEndOfFile) {
      return std::make_exception_ptr(IoError::ForPath(e.code(), path));
    }
  } catch (...) {
  }
  return error;
}

}  // namespace lumvex
