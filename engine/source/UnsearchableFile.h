#pragma once
// UnsearchableFile: an input that is not searched because of what it is (a workbook of Excel
// 97-2003, a PDF, an image...; see SourceKind). It is an IoError, so every caller treats it as an
// input that could not be read: lumvex-search names it and ends with status 2, and a list of the
// keywords found nowhere is known to be incomplete. Its message is the kind's reason with the
// file's name in it; the window names the file by its name part instead.

#include <string>

#include "engine/scan/IoError.h"
#include "engine/source/SourceKind.h"

namespace lumvex {

// The code an UnsearchableFile carries, beside kReadBeyondEndOfFile among the program's own.
inline constexpr int kNotSearchedAsText = 101;

class UnsearchableFile : public IoError {
 public:
  // `name`: the file as the caller names it; empty while the scan that found it does not know.
  UnsearchableFile(const SourceKind& kind, const std::string& name)
      : IoError(kNotSearchedAsText, kind.WhyNotSearched(name)), kind_(&kind), name_(name) {}

  const SourceKind& Kind() const { return *kind_; }
  const std::string& Name() const { return name_; }

 private:
  const SourceKind* kind_;
  std::string name_;
};

}  // namespace lumvex
