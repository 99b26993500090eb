#pragma once
// ResultEncoder: stands between the scanner and the sink that writes the result, and turns each
// matching line into the encoding the user chose: a line read in the legacy code page from that
// page (a byte it cannot decode becomes U+FFFD), a line read as UTF-8 (or from a UTF-16 file) from
// UTF-8; into the legacy page a character it cannot hold becomes '?'. A long line arrives in
// pieces and is converted piece by piece, a character cut between two pieces carried over, so no
// line is ever held whole. A converted line that begins with the UTF-8 mark (the first line of a
// UTF-8 file that has one) loses it: the mark is that file's, and in mid-result it would show as
// a stray character (or a '?' in the legacy page). It counts what the notes after a run tell the
// user.
//
// It is also the one place that lays the records out (RecordLayout): the source fields before
// each record and the header of a record file before the file's first record, in the encoding
// the record is written in. A header arrives as a unit of its own (UnitOrigin::header) and is
// held until a record of the same input comes, or dropped when another input's comes first.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/run/ResultEncoding.h"
#include "engine/run/SourceFields.h"
#include "engine/scan/MatchSink.h"
#include "engine/text/CodePage.h"
#include "engine/text/LegacyDecoder.h"
#include "engine/text/LegacyEncoder.h"

namespace lumvex {

class ResultEncoder : public MatchSink {
 public:
  // What the lines written so far were like.
  struct Tally {
    std::int64_t lines = 0;
    // Lines written into the legacy code page with a '?' for a character it cannot hold.
    std::int64_t lossyLines = 0;
    // Written as they were (kOriginal): lines in the legacy page, lines in UTF-8, each counted
    // only with a byte beyond ASCII (a line of ASCII alone reads the same either way).
    bool legacyLines = false;
    bool utf8Lines = false;
  };

  // `atOutputStart` tells whether nothing is written yet where the lines go: with kUtf8Bom a line
  // that starts there starts with the UTF-8 mark, so a file gets it once, first, and a file that
  // already holds lines (an earlier run's of the same second) none. The mark belongs to the line
  // it comes with: taken back with it, it comes again with the next.
  // `encoding` is one that writes lines: auto is decided before (ChooseAutoEncoding); given auto,
  // this throws std::invalid_argument.
  ResultEncoder(MatchSink& target, ResultEncoding encoding, const CodePage& legacy,
                std::function<bool()> atOutputStart);
  ~ResultEncoder() override;

  void StartLine(LineEncoding encoding, const UnitOrigin& origin) override;
  void Write(std::string_view bytes) override;
  void EndLine() override;
  void AbandonLine() override;
  // Units pass in runs when each keeps its own bytes; the fields laid out before them are made
  // where they were found (Fields), the line numbers and the headers' choice made here.
  std::string_view UnitEnd() const override;
  void WriteUnits(const UnitRun& run) override;
  std::unique_ptr<UnitFields> Fields() const override;

  const Tally& Counts() const { return tally_; }

  // How the records are laid out; set before the first line. `query` names the keywords.
  void Lay(const RecordLayout& layout, const SearchQuery& query);

 private:
  bool Converts() const;
  // The encoding a line of `encoding` is written in.
  LineEncoding Written(LineEncoding encoding) const;
  void Begin(LineEncoding encoding, bool dropMark);
  void OpenTargetLine(LineEncoding written, const UnitOrigin& origin);
  // Writes the held header before the first record of its input, unless it repeats the last.
  void WriteHeld(const UnitOrigin& origin);
  char Separator(const UnitOrigin& origin) const;
  // A run whose units were laid out with their fields: its header held, the line numbers put in.
  void WriteLaidOut(const UnitRun& run);
  std::string_view PutLines(const UnitRun& run, std::size_t first, std::size_t begin);
  void Out(std::string_view bytes);
  std::string_view PastMark(std::string_view bytes);
  void Pass(std::string_view bytes);
  void Convert(std::string_view bytes, bool final);
  void NoteBytes(std::string_view bytes);

  MatchSink& target_;
  ResultEncoding encoding_;
  const CodePage& legacy_;
  std::function<bool()> atOutputStart_;
  std::unique_ptr<LegacyEncoder> encoder_;  // kLegacy
  std::unique_ptr<LegacyDecoder> decoder_;  // kUtf8, kUtf8Bom
  LineEncoding line_ = LineEncoding::kLegacy;
  std::string carry_;  // the start of a character cut off by the end of a piece
  std::string out_;    // a piece converted, reused
  std::size_t replaced_ = 0;
  bool beyondAscii_ = false;
  // While the start of a converted line may still be the UTF-8 mark: how much of it has come.
  bool markPossible_ = false;
  std::size_t markSeen_ = 0;
  Tally tally_;

  RecordLayout layout_;
  std::unique_ptr<SourceFields> fields_;
  // A header being received, then held (in the encoding it is written in) until its input's
  // first record.
  bool receiving_ = false;
  bool held_ = false;
  std::size_t heldInput_ = 0;
  LineEncoding heldWritten_ = LineEncoding::kLegacy;
  std::string heldBytes_;
  std::optional<std::string> lastHeader_;  // the bytes of the header written last
  std::string text_;                       // the source fields of a record, reused
  SearchQuery query_;  // a copy: the workers' fields are made from it during the scan
  // A laid-out run as the target gets it, reused.
  std::string runBytes_;
  std::vector<std::size_t> runEnds_;
};

}  // namespace lumvex
