#pragma once
// ToolEnvironment: what lumvex-search takes from the operating system it runs on: the files, its
// standard input and inputs read to their end, standard output and the files it writes, the legacy
// code pages and how their names are written, the user's language and what a file argument with
// wildcards matches. Each system's entry point supplies one; everything else about the command is
// shared.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/WildcardPath.h"
#include "engine/run/FileIdentity.h"
#include "engine/run/OutputFile.h"
#include "engine/run/Platform.h"
#include "engine/scan/InputFile.h"
#include "engine/text/CodePage.h"
#include "engine/text/ProgramLanguage.h"

namespace lumvex {

class ToolEnvironment {
 public:
  virtual ~ToolEnvironment() = default;

  // An input read from its start to its end, kept where the scanner can read it by offset.
  struct WholeInput {
    std::unique_ptr<InputFile> file;
    std::int64_t size = 0;

    // From a spool that knows its size, taken before it is handed on as a plain input.
    template <typename Spool>
    static WholeInput From(std::unique_ptr<Spool> spool) {
      const std::int64_t size = spool->Size();
      return {std::move(spool), size};
    }
  };

  virtual Platform& Files() = 0;
  // The language the user reads: Chinese when the user's language is Chinese, else English.
  virtual Language UserLanguage() = 0;
  // The names a FILE argument stands for. Where the shell expands wildcards (POSIX), the argument
  // itself; where it leaves that to the program (Windows), a name with * or ? in any of its parts
  // stands for the names it matches (WildcardPath), in name order, and for none when nothing
  // matches, with the folders on the way that could not be read.
  virtual WildcardPath::Expansion Matches(const std::string& argument) = 0;
  // What StandardInput and ReadToEnd read when nothing bounds them.
  static constexpr std::int64_t kWhole = INT64_MAX;
  // Standard input read to its end; `name` stands for it in errors. Throws IoError. Reading stops
  // once more than `most` bytes have come, so that size tells the input held more.
  virtual WholeInput StandardInput(const std::string& name, std::int64_t most) = 0;
  // A file whose size the platform does not know (a pipe, a device, a /proc or /sys file, or an
  // empty file), read to its end or beyond `most` bytes. Throws IoError naming the path.
  virtual WholeInput ReadToEnd(const std::string& path, std::int64_t most) = 0;
  // What `file` ("-" for standard input) is, from one look at it: a folder, or a stream that can
  // be read only once (standard input, a FIFO; the same stream named twice answers the same
  // identity), or neither (a file that gives its bytes to every reader, or nothing at all).
  struct Entry {
    bool folder = false;
    std::optional<std::string> stream;
    // Where the same look tells it (`identified`): which regular file it is, as IdentityOf
    // answers, so that checking the inputs against the outputs need not look at each again.
    bool identified = false;
    std::optional<FileIdentity> identity;
    // A file's size, where the look told it (for how many workers to start; the search itself
    // asks again as it opens the file).
    std::optional<std::int64_t> size;
  };
  virtual Entry LookAt(const std::string& file) = 0;
  // Which regular file `file` ("-" for standard input) is, whatever name it goes by; none for
  // anything else (a folder, a pipe, a terminal, a device) and for a name that is not there.
  // Each system's answer comes from the platform layer.
  virtual std::optional<FileIdentity> IdentityOf(const std::string& file);
  // Which regular file standard output writes to; none when it is anything else.
  virtual std::optional<FileIdentity> StandardOutputIdentity();
  // Standard output as a buffered writer named "standard output" (in the program's language) in
  // its errors; called once.
  virtual std::unique_ptr<OutputFile> StandardOutput() = 0;
  // A file written from its start (the keywords that found nothing): created, or emptied when it
  // is there, as a buffered writer named by `path` in its errors. Throws IoError naming the path.
  virtual std::unique_ptr<OutputFile> OpenEmptied(const std::string& path) = 0;
  // Whether a write failed with `code` because the reader of a pipe has gone away.
  virtual bool IsBrokenPipe(int code) const = 0;

  // The legacy code page used without --encoding.
  virtual std::string DefaultCodePageName() = 0;
  // Throws std::invalid_argument for a name the system does not know.
  virtual CodePage OpenCodePage(const std::string& name) = 0;
  // The help's lines on how code pages are named and which one applies by default.
  virtual std::string EncodingHelp() = 0;
};

}  // namespace lumvex
