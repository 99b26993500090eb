#pragma once
// LineReading: the reading a matching line of 8-bit text is converted from when the result is
// written in one encoding, and told to the sink (MatchSink::StartLine). Matching takes either
// reading; conversion must take the one the bytes are written in, or a UTF-8 line of a GBK file
// comes out as mojibake (an order number finds a UTF-8 row in both readings alike). So: the
// reading that decodes without an undecodable byte; when both do, the one whose text holds the
// keyword, and when both hold it the file's (a UTF-8 file's valid lines hold it in UTF-8 only);
// when neither decodes, the legacy one, as any line that is not valid UTF-8.

#include "engine/scan/MatchSink.h"

namespace lumvex {

// `utf8Valid`: the line is valid UTF-8. `legacyHolds`: its legacy reading counts and holds a
// keyword (else its UTF-8 reading does). `legacyDecodes()`: its legacy reading has no byte it
// cannot decode; asked only when the answer matters.
template <class LegacyDecodes>
LineEncoding LineReading(bool utf8Valid, bool legacyHolds, LegacyDecodes&& legacyDecodes) {
  if (!utf8Valid) return LineEncoding::kLegacy;
  if (!legacyHolds) return LineEncoding::kUtf8;
  return legacyDecodes() ? LineEncoding::kLegacy : LineEncoding::kUtf8;
}

}  // namespace lumvex
