#include "engine/scan/LineScanner.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "engine/find/ByteFinder.h"
#include "engine/scan/BlockReader.h"
#include "engine/scan/ByteBuffer.h"
#include "engine/scan/ByteUnitTester.h"
#include "engine/scan/LineCounter.h"
#include "engine/scan/LongLineCopy.h"
#include "engine/scan/UnitCutter.h"
#include "engine/scan/Utf16UnitTester.h"
#include "engine/source/UnsearchableFile.h"

namespace lumvex {

namespace {

// Room for a unit piece plus what a long unit carries from piece to piece: an incomplete
// character, or the overlap kept so that a keyword cut by a piece boundary is still found. Even,
// so UTF-16 blocks hold whole units.
constexpr std::size_t kMinBufferSize = 16;

std::size_t BufferSize(const ScanOptions& options) {
  return std::max(options.bufferSize, kMinBufferSize) & ~std::size_t{1};
}

using Clock = std::chrono::steady_clock;

// The keywords a unit holds when the query has one: every matching unit holds it.
constexpr std::uint32_t kTheKeyword[] = {0};

}  // namespace

struct LineScanner::State {
  State(const SearchQuery& searchQuery, const CodePage& legacy, ScanOptions scanOptions,
        std::shared_ptr<const KeywordForms> forms)
      : options(scanOptions),
        query(searchQuery.ForScan()),
        reader(BufferSize(options)),
        bytes(query, legacy, options.prefilter, reader.Capacity() / 2, std::move(forms)),
        cutter(reader, options.longestQuotedField, options.simd),
        lines(options.simd),
        unitFound(query.keywords.size()) {}

  ScanResult Run(InputFile& file, std::int64_t size, std::int64_t begin, std::int64_t end,
                 const std::optional<FileForm>& form, char delimiter, const KeepGoing& keepGoing,
                 MatchSink& sink, FoundKeywords* found);

  ScanResult RunUnits(UnitSource& units, const KeepGoing& keepGoing, MatchSink& sink,
                      FoundKeywords* found);
  void Begin(const KeepGoing& keepGoing, MatchSink& sink, FoundKeywords* found);

  // The steps of Run.
  FileForm Sniff(InputFile& input, std::int64_t size, char delimiter);
  void Use(const FileForm& form);
  bool Step();
  bool KeepGoingWhenDue();
  static bool AfterCr(InputFile& input, std::int64_t begin, const FileForm& form);
  std::size_t TakeHeader(std::size_t start, bool atEnd);
  void HandHeader(const char* first, const char* last);
  void TestUnits(const char* first, const char* last);
  void TestUnit(const char* first, const char* last, std::size_t hit);
  void TestLastUnit(const char* first, const char* last);
  void StartLong();
  std::size_t ContinueLong();
  void CopyLong(std::int64_t start, std::int64_t length, LineEncoding encoding);
  std::int64_t OffsetOf(const char* p) { return reader.Start() + (p - reader.Data()); }
  // The line the byte at `p` of the buffer is on; counting moves on to there.
  std::int64_t LineOf(const char* p) {
    if (!options.countLines) return 0;
    lines.CountTo(reader.Data(), reader.Start(), OffsetOf(p));
    return lines.Line();
  }
  // Keeps the bytes from `from` on for the next block, their lines counted up to there.
  void Carry(std::size_t from) {
    LineOf(reader.Data() + from);
    reader.Carry(from);
  }
  std::int64_t After(const char* end) {
    const char* filledEnd = reader.Data() + reader.Filled();
    return OffsetOf(end) + (end < filledEnd ? static_cast<std::int64_t>(Width()) : 0);
  }
  std::size_t Width() const { return tester->Finder().Width(); }
  // Whether the keywords of matching units are still wanted.
  bool Collecting() const { return found != nullptr && !found->All(); }
  // Whether the keywords of a matching unit are to be known before it is handed over.
  // A unit that holds the one keyword of a query needs no search for which.
  bool Noting() const { return Collecting() || (options.unitKeywords && query.Size() > 1); }
  bool OneKeyword() const { return query.Size() == 1; }
  // With unitKeywords: the keywords noted in unitFound, for the sink, in the query's order.
  void TellKeywords(UnitOrigin& origin);
  void Place(UnitOrigin& origin, const char* first);
  // The keywords a unit handed over holds count as found.
  void MarkFound(std::string_view unit, LineEncoding encoding, std::size_t hit);

  ScanOptions options;
  SearchQuery query;
  BlockReader reader;
  ByteUnitTester bytes;
  std::unique_ptr<Utf16UnitTester> utf16;  // made for the first UTF-16 file
  UnitTester* tester = nullptr;
  UnitCutter cutter;
  ByteBuffer copyBuffer;  // only for reading a matching long unit again
  LineCounter lines;
  FoundKeywords unitFound;                  // the keywords of the unit being handed over
  std::vector<std::uint32_t> unitKeywords;  // the same, ascending, for the sink

  // One scan's position, reset by Run.
  MatchSink* sink = nullptr;
  FoundKeywords* found = nullptr;
  const KeepGoing* keepGoing = nullptr;
  Clock::time_point lastCall;
  std::int64_t size = 0;
  std::int64_t end = 0;    // units beginning before here are this scan's
  std::int64_t limit = 0;  // reads go up to here: `end`, then the file's end when finishing
  bool finishing = false;  // reading on past `end` for the unit that began before it
  bool stopAsked = false;
  // Of a unit handed over whole (RunUnits): where it comes from; no sheet for a file's bytes.
  std::string_view unitSheet;
  std::int64_t unitRow = 0;
  bool inLong = false;
  bool headerPending = false;  // the file's first record is still to be handed over as header
  bool longIsHeader = false;   // the long unit is the header: neither tested nor handed over
  std::int64_t longStart = 0;
  std::int64_t longLine = 0;
  std::int64_t next = 0;  // where the unit after the last one scanned begins, once done
  std::int64_t matches = 0;
};

ScanResult LineScanner::State::Run(InputFile& input, std::int64_t fileSize, std::int64_t begin,
                                   std::int64_t rangeEnd, const std::optional<FileForm>& given,
                                   char delimiter, const KeepGoing& goOn, MatchSink& output,
                                   FoundKeywords* foundKeywords) {
  Begin(goOn, output, foundKeywords);
  size = fileSize;
  if (!goOn(begin)) return {0, true, begin};
  lastCall = Clock::now();
  reader.Start(input, size, begin);
  const FileForm form = given ? *given : Sniff(input, size, delimiter);
  // No byte of a file that is no text is taken for a unit; the caller names the file.
  if (!form.Text()) throw UnsearchableFile(SourceKind::Of(form.signature, ""), "");
  Use(form);
  if (form.utf16) {
    // The units begin past the mark; blocks of them hold whole units.
    begin = std::max<std::int64_t>(begin, Utf16::kMarkSize);
    reader.Start(input, size, begin, form.utf16);
  }
  // A range to the file's end takes its odd last byte too, which a UTF-16 unit pads.
  rangeEnd = rangeEnd >= size ? reader.End() : std::max(rangeEnd, begin);
  if (options.countLines) lines.Start(begin, form.utf16, AfterCr(input, begin, form));
  // Only the scan that holds a record file's start knows its first record.
  headerPending = options.header && form.delimiter != 0 &&
                  begin == (form.utf16 ? static_cast<std::int64_t>(Utf16::kMarkSize) : 0);
  end = limit = rangeEnd;
  next = rangeEnd;
  // The sniff may have read the first block already.
  bool haveBlock = reader.Filled() > 0;
  for (;;) {
    if (!haveBlock) {
      if (reader.Next() >= limit) {
        if (reader.Filled() == 0 && !inLong) break;
        if (limit >= reader.End()) break;
        // A unit that began before `end` runs on past it.
        limit = reader.End();
        finishing = true;
      }
      if (reader.Next() > begin && !KeepGoingWhenDue()) return {matches, true, next};
      reader.Fill(limit);
      if (tester->NulMatters()) {
        ByteFinder().ReplaceNul(reader.Data() + reader.Carried(), reader.Data() + reader.Filled());
      }
    }
    haveBlock = false;
    if (!Step()) break;
    if (stopAsked) return {matches, true, next};
    // A file that shrank fails once the units that end before its new end were handed over.
    reader.FailIfShrank();
  }
  // The scan ends in the block that holds `next`, or after the last block at `next` itself.
  if (options.countLines && next > reader.Start()) {
    lines.CountTo(reader.Data(), reader.Start(),
                  std::min(next, reader.Start() + static_cast<std::int64_t>(reader.Filled())));
  }
  return {matches, false, next, lines.Breaks()};
}

void LineScanner::State::Begin(const KeepGoing& goOn, MatchSink& output,
                               FoundKeywords* foundKeywords) {
  sink = &output;
  found = foundKeywords;
  keepGoing = &goOn;
  stopAsked = inLong = finishing = longIsHeader = false;
  unitSheet = {};
  unitRow = 0;
  matches = 0;
}

ScanResult LineScanner::State::RunUnits(UnitSource& units, const KeepGoing& goOn, MatchSink& output,
                                        FoundKeywords* foundKeywords) {
  Begin(goOn, output, foundKeywords);
  if (!goOn(0)) return {0, true, 0};
  lastCall = Clock::now();
  FileForm utf8;
  utf8.utf8 = true;
  utf8.delimiter = units.Delimiter();
  Use(utf8);
  std::string unit;
  // Without an interval the callback is asked before every unit; with one, the clock is read
  // every few units: a workbook's rows come by the million, and reading it took a twentieth of
  // the time of the search of them.
  const bool always = options.pumpInterval.count() == 0;
  std::string sheet;  // of the unit before, so that each sheet's first unit is known
  for (std::uint32_t n = 0; units.Next(unit); ++n) {
    if (always || (n % 16 == 0 && Clock::now() - lastCall >= options.pumpInterval)) {
      if (!goOn(units.Done())) return {matches, true, units.Done()};
      if (!always) lastCall = Clock::now();
    }
    unitSheet = units.Sheet();
    unitRow = units.Row();
    const bool first = n == 0 || unitSheet != sheet;
    if (first) sheet.assign(unitSheet);
    // The unit is the scanner's own, so NUL becomes space for the test as for the output.
    ByteFinder().ReplaceNul(unit.data(), unit.data() + unit.size());
    if (first && options.header) {
      HandHeader(unit.data(), unit.data() + unit.size());
      continue;
    }
    const UnitTester::Pass pass(*tester);
    TestLastUnit(unit.data(), unit.data() + unit.size());
  }
  return {matches, false, units.Done()};
}

// The file's form from its first block, which is kept for the scan; a block too small to tell
// (the buffers of tests) leaves the head to be read on its own.
FileForm LineScanner::State::Sniff(InputFile& input, std::int64_t fileSize, char delimiter) {
  reader.Fill(fileSize);
  const std::size_t head = static_cast<std::size_t>(
      std::min<std::int64_t>(fileSize, static_cast<std::int64_t>(FileForm::kSniffSize)));
  const std::string_view block(reader.Data(), std::min(reader.Filled(), head));
  // A mark at its start tells the form without the rest of the head.
  const bool enough =
      block.size() == head || Utf16::MarkOrder(block) || block.starts_with(FileForm::kUtf8Mark);
  const FileForm form = enough ? FileForm::FromHead(block, fileSize, delimiter)
                               : FileForm::Read(input, fileSize, delimiter);
  if (!form.utf16 && bytes.NulMatters()) {
    ByteFinder().ReplaceNul(reader.Data(), reader.Data() + reader.Filled());
  }
  return form;
}

void LineScanner::State::Use(const FileForm& form) {
  if (form.utf16) {
    if (!utf16) {
      utf16 = std::make_unique<Utf16UnitTester>(query, options.prefilter, reader.Capacity());
    }
    tester = utf16.get();
  } else {
    tester = &bytes;
  }
  tester->Use(form);
  cutter.Use(tester->Finder(), static_cast<unsigned char>(form.delimiter));
}

// Whether a CR comes just before `begin`: a piece of a cut file may begin between the CR and the
// LF of a line end, whose line the piece before it counted.
bool LineScanner::State::AfterCr(InputFile& input, std::int64_t begin, const FileForm& form) {
  const std::int64_t width = form.utf16 ? 2 : 1;
  const std::int64_t first = form.utf16 ? static_cast<std::int64_t>(Utf16::kMarkSize) : 0;
  if (begin < first + width) return false;
  char unit[2] = {};
  const auto size = static_cast<std::size_t>(width);
  if (input.ReadAt(begin - width, std::span<char>(unit, size)) != size) return false;
  return form.utf16 ? Utf16::UnitAt(unit, *form.utf16) == u'\r' : unit[0] == '\r';
}

// Handles the block just read; false once the scan is done.
bool LineScanner::State::Step() {
  char* data = reader.Data();
  const std::size_t filled = reader.Filled();
  const bool atEnd = reader.AtEnd();
  std::size_t start = 0;
  if (inLong) {
    start = ContinueLong();
    if (stopAsked || inLong) return true;
    if (finishing) {
      next = After(data + start);
      return false;
    }
  }
  if (headerPending && !finishing) start = TakeHeader(start, atEnd);
  if (finishing) {
    // Only the unit that began before `end` is left, and it begins at `start`.
    const char* unitEnd = cutter.FirstEnd(data + start, data + filled, OffsetOf(data + start));
    if (unitEnd != data + filled || atEnd) {
      if (headerPending) {
        HandHeader(data + start, unitEnd);
      } else {
        TestLastUnit(data + start, unitEnd);
      }
      next = After(unitEnd);
      return false;
    }
  } else if (!headerPending) {
    const char* complete =
        cutter.Complete(data + start, data + filled, OffsetOf(data + start), atEnd);
    TestUnits(data + start, complete);
    start = static_cast<std::size_t>(complete - data);
  }
  if (start == 0 && filled == reader.Capacity()) {
    StartLong();
  } else {
    Carry(start);
  }
  return true;
}

// Asks the callback once pumpInterval has passed since the last time; true to go on.
bool LineScanner::State::KeepGoingWhenDue() {
  if (Clock::now() - lastCall < options.pumpInterval) return true;
  const bool goOn = (*keepGoing)(std::min(reader.Next(), size));
  lastCall = Clock::now();
  return goOn;
}

// Hands over the file's first record, from `start` where a unit begins, if it ends in the block;
// returns where the units after it begin. Empty units before it are stepped over.
std::size_t LineScanner::State::TakeHeader(std::size_t start, bool atEnd) {
  char* data = reader.Data();
  const std::size_t filled = reader.Filled();
  while (start < filled) {
    const char* unitEnd = cutter.FirstEnd(data + start, data + filled, OffsetOf(data + start));
    if (unitEnd == data + filled && !atEnd) return start;  // it ends in a later block
    if (unitEnd != data + start) {
      HandHeader(data + start, unitEnd);
      headerPending = false;
    }
    start = std::min(filled, static_cast<std::size_t>(unitEnd - data) + Width());
    if (!headerPending) return start;
  }
  return start;
}

void LineScanner::State::HandHeader(const char* first, const char* last) {
  headerPending = false;
  if (first == last) return;
  UnitOrigin origin;
  origin.header = true;
  Place(origin, first);
  const std::string_view unit(first, static_cast<std::size_t>(last - first));
  tester->HandOver(const_cast<char*>(first), const_cast<char*>(last), tester->ReadingOf(unit),
                   origin, *sink);
}

// A unit cut from the file is placed by its line, one handed over whole by its sheet and row.
void LineScanner::State::Place(UnitOrigin& origin, const char* first) {
  if (unitSheet.empty()) {
    origin.line = LineOf(first);
  } else {
    origin.sheet = unitSheet;
    origin.row = unitRow;
  }
}

void LineScanner::State::TellKeywords(UnitOrigin& origin) {
  if (!options.unitKeywords) return;
  unitKeywords.assign(unitFound.Marked().begin(), unitFound.Marked().end());
  std::sort(unitKeywords.begin(), unitKeywords.end());
  origin.keywords = unitKeywords;
}

void LineScanner::State::MarkFound(std::string_view unit, LineEncoding encoding, std::size_t hit) {
  if (!Collecting()) return;
  if (!options.unitKeywords) return tester->Collect(unit, encoding, hit, *found);
  if (OneKeyword()) return found->Mark(0);
  for (const std::uint32_t keyword : unitFound.Marked()) found->Mark(keyword);
}

// Tests the complete units of [first, last), which begins where a unit begins.
void LineScanner::State::TestUnits(const char* first, const char* last) {
  const auto width = static_cast<std::ptrdiff_t>(Width());
  if (tester->Prefilters()) {
    // Only the units holding a search hit, found around each hit.
    const UnitTester::Pass pass(*tester);
    while (first < last) {
      const char* hit = tester->FindCandidate(first, last);
      if (hit == last) return;
      const char* unitStart = cutter.UnitStart(first, hit);
      const char* unitEnd = cutter.UnitEnd(hit, last);
      TestUnit(unitStart, unitEnd, static_cast<std::size_t>(hit - unitStart));
      first = unitEnd;
    }
    return;
  }
  while (first < last) {
    const char* unitEnd = cutter.UnitEnd(first, last);
    TestUnit(first, unitEnd, UnitTester::kNoHit);
    if (unitEnd == last) return;
    first = unitEnd + width;
  }
}

void LineScanner::State::TestUnit(const char* first, const char* last, std::size_t hit) {
  if (first == last) return;  // empty units are stepped over
  const std::string_view unit(first, static_cast<std::size_t>(last - first));
  const std::optional<LineEncoding> encoding = tester->Test(unit, hit, Noting());
  if (!encoding) return;
  UnitOrigin origin;
  Place(origin, first);
  if (options.unitKeywords) {
    if (OneKeyword()) {
      origin.keywords = kTheKeyword;
    } else {
      unitFound.Clear();
      tester->Collect(unit, *encoding, hit, unitFound);
      TellKeywords(origin);
    }
  }
  // The buffer is the scanner's own: the bytes can be changed in place.
  tester->HandOver(const_cast<char*>(first), const_cast<char*>(last), *encoding, origin, *sink);
  ++matches;
  MarkFound(unit, *encoding, hit);
}

// A unit found on its own, without a search over the window it is in.
void LineScanner::State::TestLastUnit(const char* first, const char* last) {
  if (!tester->Prefilters()) return TestUnit(first, last, UnitTester::kNoHit);
  const char* hit = tester->FindCandidate(first, last);
  if (hit != last) TestUnit(first, last, static_cast<std::size_t>(hit - first));
}

// The whole buffer is the start of one unit: test it piece by piece from here on.
void LineScanner::State::StartLong() {
  char* data = reader.Data();
  const std::size_t filled = reader.Filled();
  inLong = true;
  longStart = reader.Start();
  longLine = LineOf(data);
  // A header too long for the buffer is only walked to its end: it is no match, and not kept.
  longIsHeader = headerPending;
  headerPending = false;
  if (!longIsHeader) tester->StartLong(Noting());
  cutter.StartLong(data, data + filled, longStart);
  const std::size_t keep =
      longIsHeader ? 0 : tester->FeedLong(std::string_view(data, filled), 0, false);
  Carry(filled - keep);
}

// Feeds the new bytes to the long unit up to its end; returns where the following units begin.
std::size_t LineScanner::State::ContinueLong() {
  char* data = reader.Data();
  const std::size_t filled = reader.Filled();
  const std::size_t fresh = reader.Carried();
  const std::int64_t bufferStart = reader.Start();
  const char* found = cutter.LongEnd(data + fresh, data + filled, bufferStart + fresh);
  const auto unitEnd = static_cast<std::size_t>(found - data);
  const bool ends = unitEnd < filled || reader.AtEnd();
  const std::size_t keep = longIsHeader ? 0
                                        : tester->FeedLong(std::string_view(data, unitEnd),
                                                           bufferStart - longStart, ends);
  if (!ends) {
    Carry(filled - keep);
    return filled;
  }
  inLong = false;
  if (longIsHeader) {
    longIsHeader = false;
    return unitEnd;
  }
  if (const std::optional<LineEncoding> encoding = tester->LongResult()) {
    CopyLong(longStart, bufferStart + static_cast<std::int64_t>(unitEnd) - longStart, *encoding);
  }
  return unitEnd;
}

// Hands a matching unit longer than the buffer to the sink by reading it again from its start.
void LineScanner::State::CopyLong(std::int64_t start, std::int64_t length, LineEncoding encoding) {
  if (copyBuffer.empty()) copyBuffer = ByteBuffer(reader.Capacity());
  const auto copyPiece = [this](std::int64_t from, std::int64_t left) {
    const auto piece = static_cast<std::size_t>(
        std::min<std::int64_t>(left, static_cast<std::int64_t>(copyBuffer.size())));
    reader.ReadExactly(from, std::span<char>(copyBuffer.data(), piece));
    return static_cast<std::int64_t>(tester->HandOverPiece(
        copyBuffer.data(), piece, static_cast<std::int64_t>(piece) == left, *sink));
  };
  UnitOrigin origin;
  origin.line = longLine;
  if (options.unitKeywords) {
    unitFound.Clear();
    if (OneKeyword()) {
      unitFound.Mark(0);
    } else {
      tester->CollectLong(unitFound);
    }
    TellKeywords(origin);
  }
  sink->StartLine(encoding, origin);
  if (CopyWholeOrTakeBack(
          *sink, start, length, [this] { return KeepGoingWhenDue(); }, copyPiece)) {
    ++matches;
    if (Collecting() && options.unitKeywords) {
      for (const std::uint32_t keyword : unitFound.Marked()) found->Mark(keyword);
    } else if (Collecting()) {
      tester->CollectLong(*found);
    }
  } else {
    stopAsked = true;
  }
}

LineScanner::LineScanner(const SearchQuery& query, const CodePage& legacy, ScanOptions options,
                         std::shared_ptr<const KeywordForms> forms)
    : state_(std::make_unique<State>(query, legacy, options, std::move(forms))) {}

LineScanner::~LineScanner() = default;

ScanResult LineScanner::Scan(InputFile& file, std::int64_t size, const KeepGoing& keepGoing,
                             MatchSink& sink, char delimiter, FoundKeywords* found) {
  return state_->Run(file, size, 0, size, std::nullopt, delimiter, keepGoing, sink, found);
}

ScanResult LineScanner::ScanUnits(UnitSource& units, const KeepGoing& keepGoing, MatchSink& sink,
                                  FoundKeywords* found) {
  return state_->RunUnits(units, keepGoing, sink, found);
}

ScanResult LineScanner::ScanRange(InputFile& file, std::int64_t size, std::int64_t begin,
                                  std::int64_t end, const FileForm& form,
                                  const KeepGoing& keepGoing, MatchSink& sink,
                                  FoundKeywords* found) {
  return state_->Run(file, size, begin, end, form, form.delimiter, keepGoing, sink, found);
}

}  // namespace lumvex
