#pragma once
// UsageError: a command line lumvex-search cannot act on (unknown option, missing keyword or
// file, blank keyword, unknown code page). It ends the program with status 2 before any search.

#include <stdexcept>
#include <string>

namespace lumvex {

class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace lumvex
