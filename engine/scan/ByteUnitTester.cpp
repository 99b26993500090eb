/*
 * Finds and tests units of byte text through one matcher, then writes them to a sink with their
 * NULs replaced in the caller's buffer. FindCandidate only proposes a place; Test decides and
 * gives the encoding that HandOver passes on.
 */
#include "engine/scan/ByteUnitTester.h"

namespace lumvex {

ByteUnitTester::ByteUnitTester(const SearchQuery& query, const CodePage& legacy, bool prefilter,
                               std::size_t maxKeep, std::shared_ptr<const KeywordForms> forms)
    : matcher_(query, legacy, std::move(forms)),
      long_(matcher_, prefilter, maxKeep),
      prefilter_(prefilter && matcher_.CanPrefilter()) {}

const char* ByteUnitTester::FindCandidate(const char* first, const char* last) const {
  return matcher_.Find(first, last);
}

std::optional<LineEncoding> ByteUnitTester::Test(std::string_view unit, std::size_t hit,
                                                 bool collect) {
  // Without a known hit, the matcher is given position 0.
  return matcher_.Match(unit, utf8File_, hit == kNoHit ? 0 : hit, collect);
}

void ByteUnitTester::HandOver(char* first, char* last, LineEncoding encoding,
                              const UnitOrigin& origin, MatchSink& sink) {
  nul_.ReplaceNul(first, last);
  sink.StartLine(encoding, origin);
  sink.Write(std::string_view(first, static_cast<std::size_t>(last - first)));
  sink.EndLine();
}

// Writes no StartLine or EndLine, so the caller must frame the pieces; the whole piece counts as
// consumed.
std::size_t ByteUnitTester::HandOverPiece(char* first, std::size_t size, bool, MatchSink& sink) {
  nul_.ReplaceNul(first, first + size);
  sink.Write(std::string_view(first, size));
  return size;
}

}  // namespace lumvex
