#include "cli/SearchCommand.h"

#include <cerrno>
#include <exception>
#include <memory>
#include <span>

#include "cli/CommandLine.h"
#include "cli/Diagnostics.h"
#include "cli/OutputError.h"
#include "engine/parallel/ScanListener.h"
#include "engine/parallel/WorkerChoice.h"
#include "engine/run/AutoEncoding.h"
#include "engine/run/FileList.h"
#include "engine/run/ResultEncoder.h"
#include "engine/run/ResultEncodingNotes.h"
#include "engine/scan/IoError.h"
#include "engine/scan/LineScanner.h"
#include "engine/text/ProgramLanguage.h"

namespace lumvex {

namespace {

// A stream named again after its first naming read it to its end: nothing is left in it.
class UsedUpStream : public InputFile {
 public:
  std::size_t ReadAt(std::int64_t, std::span<char>) override { return 0; }
};

// The command line's files, opened the same way by one thread or by the workers: "-" is standard
// input, one that is no file is an error reported by name, and one whose directory entry does not
// know its size is read to its end, each the way the system the command runs on does it. A stream
// named twice ("- -", a FIFO again) is read by its first naming alone, whichever worker opens
// what first, so the later ones find it used up as on one thread.
class NamedFiles : public FileList {
 public:
  NamedFiles(ToolEnvironment& environment, const FileArguments& arguments)
      : FileList(environment.Files(), arguments.files),
        environment_(environment),
        arguments_(arguments),
        held_(arguments.files.size()) {}

  // While looking at the inputs before the search (the output encoding auto), a stream is kept
  // once read, and its lookers get a view of it: the search then opens the same bytes.
  void HoldStreams(bool hold) { holding_ = hold; }

  Opened Open(std::size_t index) override {
    if (held_[index].file) return std::move(held_[index]);
    Opened opened = OpenNamed(index);
    if (!holding_ || !opened.file || !Stream(index)) return opened;
    held_[index] = std::move(opened);
    return {std::make_unique<HeldView>(*held_[index].file), held_[index].size};
  }
  std::string Path(std::size_t index) const override {
    const std::string path = FileList::Path(index);
    return path == CommandLine::kStandardInput ? SearchCommand::StandardInputName() : path;
  }
  std::string ShownName(std::size_t index) const override {
    if (FileList::Path(index) == CommandLine::kStandardInput || index >= arguments_.shown.size()) {
      return Path(index);
    }
    return arguments_.shown[index];
  }

 protected:
  Opened NoFile(const std::string& path) override {
    // Opening tells why (missing, no permission); a folder opens and is reported as one.
    platform_.OpenForReading(path);
    throw IoError::ForPath(EISDIR, path);
  }
  // A FIFO, a device or a /proc or /sys file: its directory entry does not know its size, so it
  // is read to its end (an empty file costs one read).
  Opened SizeUnknown(const std::string& path) override {
    return Whole(environment_.ReadToEnd(path, ToolEnvironment::kWhole));
  }

 private:
  // Reads a held input for someone who does not own it.
  class HeldView : public InputFile {
   public:
    explicit HeldView(InputFile& held) : held_(held) {}
    std::size_t ReadAt(std::int64_t offset, std::span<char> into) override {
      return held_.ReadAt(offset, into);
    }

   private:
    InputFile& held_;
  };

  bool Stream(std::size_t index) {
    const std::string& path = FileList::Path(index);
    return path == CommandLine::kStandardInput || environment_.LookAt(path).stream.has_value();
  }

  Opened OpenNamed(std::size_t index) {
    if (const IoError* refusal = arguments_.Refusal(index)) throw *refusal;
    if (arguments_.usedUp[index]) return {std::make_unique<UsedUpStream>(), 0};
    if (FileList::Path(index) == CommandLine::kStandardInput) {
      return Whole(environment_.StandardInput(Path(index), ToolEnvironment::kWhole));
    }
    return FileList::Open(index);
  }

  static Opened Whole(ToolEnvironment::WholeInput input) {
    return {std::move(input.file), input.size};
  }

  ToolEnvironment& environment_;
  const FileArguments& arguments_;
  // Streams read while holding, until the search opens them; each index is opened by one
  // worker, so they need no lock.
  std::vector<Opened> held_;
  bool holding_ = false;
};

// The encoding asked for; auto is decided from the inputs' first bytes, and standard error says
// so only when it converts, so that a plain search stays quiet.
ResultEncoding EncodingOfOutput(ResultEncoding asked, NamedFiles& files, const CodePage& legacy) {
  if (asked != ResultEncoding::kAuto) return asked;
  files.HoldStreams(true);
  const AutoEncodingChoice choice = ChooseAutoEncoding(files);
  files.HoldStreams(false);
  if (choice.cause) {
    ReportError(AutoEncodingNote(choice, files.Path(*choice.cause), legacy.Name(),
                                 NoteReader::kCommandLine));
  }
  return choice.encoding;
}

ScanOptions ReadInBlocksOf(std::size_t size) {
  ScanOptions options;
  options.bufferSize = size;
  return options;
}

}  // namespace

// Reports a file that failed, in its turn, and goes on; a failed output ends the search. The lines
// before it are written out first, so that in `> out 2>&1` the message follows them rather than
// landing among them.
class SearchCommand::FailureReporter : public ScanListener {
 public:
  explicit FailureReporter(ResultOutput& out) : out_(out) {}

  bool failed = false;

  // Throws OutputError when the lines cannot be written out.
  void Report(const IoError& error) {
    failed = true;
    out_.Flush();
    ReportError(error.what());
  }

  void EntryStarted(std::size_t) override {}
  void EntryFinished(std::size_t, std::int64_t) override {}
  void EntryFailed(std::size_t, std::int64_t, std::exception_ptr error) override {
    try {
      std::rethrow_exception(error);
    } catch (const OutputError&) {
      throw;
    } catch (const IoError& e) {
      Report(e);
    }
  }
  // Nothing can ask a command-line search to stop half-way but a signal, which ends the process.
  bool KeepGoing(std::size_t, std::int64_t) override { return true; }

 private:
  ResultOutput& out_;
};

std::string SearchCommand::StandardInputName() {
  return std::string(Localized("(standard input)", "(标准输入)"));
}

SearchCommand::SearchCommand(ToolEnvironment& environment, SearchQuery query,
                             const CodePage& legacy, unsigned workers)
    : environment_(environment),
      platform_(environment.Files()),
      query_(std::move(query)),
      legacy_(legacy),
      workers_(workers) {}

int SearchCommand::Run(const FileArguments& arguments, ResultOutput& out, FoundKeywords* found) {
  FailureReporter failures(out);
  std::int64_t total = 0;
  NamedFiles files(environment_, arguments);
  // A workbook's cells are text in UTF-8, whatever the encoding asked for a text result.
  const ResultEncoding encoding =
      out.IsWorkbook() ? ResultEncoding::kUtf8 : EncodingOfOutput(encoding_, files, legacy_);
  ResultEncoder lines(out, encoding, legacy_, [&out] { return out.Empty(); });
  RecordLayout layout = layout_;
  layout.recordDelimiter = out.IsWorkbook();
  lines.Lay(layout, query_);
  try {
    total = Search(arguments, files, lines, failures, found);
    out.Close();
  } catch (const OutputError& e) {
    // Like any filter, stop without a word when the reader has gone away (`| head`).
    if (!e.BrokenPipe()) ReportError(e.what());
    out.CloseAfterFailure();
    return kError;
  }
  if (!out.IsWorkbook()) {
    for (const std::string& note :
         ResultEncodingNotes(lines.Counts(), legacy_.Name(), NoteReader::kCommandLine)) {
      ReportError(note);
    }
  }
  if (arguments.failed || failures.failed) return kError;
  return total > 0 ? kMatched : kNoMatch;
}

// The sizes the look before the search told; standard input is searched on the calling thread
// alone, and a single file the look did not size (one found in a folder) is asked for its size.
unsigned SearchCommand::Workers(const FileArguments& arguments) {
  std::vector<std::optional<std::int64_t>> sizes;
  for (std::size_t i = 0; i < arguments.files.size(); ++i) {
    const bool input = arguments.files[i] == CommandLine::kStandardInput;
    sizes.push_back(input ? std::optional<std::int64_t>(0) : arguments.Size(i));
  }
  if (sizes.size() == 1 && !sizes.front()) sizes.front() = platform_.FileSize(arguments.files[0]);
  return WorkerChoice::For(workers_, sizes, PieceOptions());
}

std::int64_t SearchCommand::Search(const FileArguments& arguments, ScanSource& files,
                                   MatchSink& sink, FailureReporter& failures,
                                   FoundKeywords* found) {
  ParallelOptions options;
  options.workers = Workers(arguments);
  options.scan = ReadInBlocksOf(platform_.ReadBlockSize(options.workers));
  options.scan.countLines = layout_.withSource;
  options.scan.unitKeywords = layout_.withSource;
  options.scan.header = layout_.header;
  ParallelScan scan(query_, legacy_, options);
  return scan.Run(files, failures, sink, found).matches;
}

}  // namespace lumvex
