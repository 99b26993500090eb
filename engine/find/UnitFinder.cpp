/*
 * Sends each search to the UTF-16 finder when the buffer has a byte order and to the byte search
 * otherwise, so the scanning rules above it need not ask how wide a unit is.
 */
#include "engine/find/UnitFinder.h"

#include "engine/find/ByteFinder.h"

namespace lumvex {

const char* UnitFinder::FindLineEnd(const char* first, const char* last) const {
  return utf16_ ? utf16_->FindLineEnd(first, last) : ByteFinder::FindLineEnd(first, last);
}

const char* UnitFinder::FindLineStart(const char* first, const char* last) const {
  return utf16_ ? utf16_->FindLineStart(first, last) : ByteFinder::FindLineStart(first, last);
}

const char* UnitFinder::Find(const char* first, const char* last, char16_t unit) const {
  return utf16_ ? utf16_->Find(first, last, unit)
                : ByteFinder::Find(first, last, static_cast<char>(unit));
}

}  // namespace lumvex
