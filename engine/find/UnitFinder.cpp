/*
 * Forwards each search to the UTF-16 finder when one was constructed, and otherwise to the byte
 * finder, with the same range.
 */
#include "engine/find/UnitFinder.h"

namespace lumvex {

const char* UnitFinder::FindLineEnd(const char* first, const char* last) const {
  return utf16_ ? utf16_->FindLineEnd(first, last) : bytes_.FindLineEnd(first, last);
}

const char* UnitFinder::FindLineStart(const char* first, const char* last) const {
  return utf16_ ? utf16_->FindLineStart(first, last) : bytes_.FindLineStart(first, last);
}

std::int64_t UnitFinder::CountLineBreaks(const char* first, const char* last, bool afterCr) const {
  return utf16_ ? utf16_->CountLineBreaks(first, last, afterCr)
                : bytes_.CountLineBreaks(first, last, afterCr);
}

// Narrowing to char loses nothing only because `unit` is below U+0080; a larger one could match
// the wrong byte.
const char* UnitFinder::Find(const char* first, const char* last, char16_t unit) const {
  return utf16_ ? utf16_->Find(first, last, unit)
                : bytes_.Find(first, last, static_cast<char>(unit));
}

}  // namespace lumvex
