#pragma once
// UnsearchableFile: an input that is not searched because of what it is (a workbook of Excel
// 97-2003, a PDF, an image...; see SourceKind). It is an IoError, so every caller treats it as an
// input that could not be read: lumvex-search names it and ends with status 2, and a list of the
// keywords found nowhere is known to be incomplete. Its message is the kind's reason with the
// file's name in it, or, for a file of a readable kind that its reader refused (a damaged or
// password-protected workbook), "<name>: <the reader's reason>"; the window names the file by
// its name part instead.

#include <string>
#include <string_view>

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
  // `english`, `chinese`: why the kind's reader refused the file, in the program's two languages.
  UnsearchableFile(const SourceKind& kind, const std::string& name, std::string_view english,
                   std::string_view chinese)
      : IoError(kNotSearchedAsText, Named(name, english, chinese, ProgramLanguage())),
        kind_(&kind),
        name_(name),
        english_(english),
        chinese_(chinese) {}

  const SourceKind& Kind() const { return *kind_; }
  // Why the file is not searched, naming it `name`, in `language`: the reader's reason where
  // there is one, else the kind's.
  std::string Why(std::string_view name, Language language) const {
    return english_.empty() ? kind_->WhyNotSearched(name, language)
                            : Named(name, english_, chinese_, language);
  }
  const std::string& Name() const { return name_; }

 private:
  static std::string Named(std::string_view name, std::string_view english,
                           std::string_view chinese, Language language) {
    const bool inChinese = language == Language::kChinese;
    return std::string(name) + (inChinese ? "：" : ": ") +
           std::string(inChinese ? chinese : english);
  }

  const SourceKind* kind_;
  std::string name_;
  std::string english_;
  std::string chinese_;
};

}  // namespace lumvex
