#pragma once
// ResultEncodingNotes: what a search says after it about the encodings in its result, once each:
// lines that lost characters written into the legacy code page (and that UTF-8 keeps them), a
// result whose lines are kept in more than one encoding (and which choice gives one), a result
// longer than Excel shows. The window's log and the command line's standard error say the same;
// the texts are here alone, with the names the window gives its choices.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/run/AutoEncoding.h"
#include "engine/run/LegacyCodePageNote.h"
#include "engine/run/ResultEncoder.h"
#include "engine/run/ResultEncoding.h"

namespace lumvex {

// The most rows Excel shows of a sheet.
constexpr std::int64_t kExcelRows = 1048576;

// The window's name of a choice: 自动, 原样, 旧代码页（GBK）, 旧代码页（CP936） for a page named by
// its number, UTF-8（带 BOM）, ...
std::string ResultEncodingLabel(ResultEncoding encoding, const std::string& legacyName);

// What auto chose and why, in one line; `causeName` names the input that made it UTF-8 (the
// window names files as its log does, the command line as they were given).
std::string AutoEncodingNote(const AutoEncodingChoice& choice, const std::string& causeName,
                             const std::string& legacyName, NoteReader reader);

// The notes on what was written, in the order they are given; none when there is nothing to say.
std::vector<std::string> ResultEncodingNotes(const ResultEncoder::Tally& written,
                                             const std::string& legacyName, NoteReader reader);

}  // namespace lumvex
