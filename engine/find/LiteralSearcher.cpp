/*
 * Searches with one of three searchers, of which the constructor builds at most one, and none for
 * an empty list. The inline Find in the header uses the byte searcher directly and leaves the
 * other cases to FindOther. With nothing built, FindOther returns last.
 */
#include "engine/find/LiteralSearcher.h"

namespace lumvex {

namespace {

std::u16string Units(const std::string& bytes, ByteOrder order) {
  std::u16string units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units += Utf16::UnitAt(bytes.data() + i, order);
  }
  return units;
}

}  // namespace

LiteralSearcher::LiteralSearcher(const std::vector<std::string>& literals, const Shape& shape,
                                 SimdLevel level)
    : utf16Text_(shape.utf16.has_value()) {
  if (literals.empty()) return;
  if (!shape.oneKeyword || shape.foldCase || (shape.utf16 && literals.size() != 1)) {
    many_ = std::make_unique<MultiLiteralSearcher>(literals, shape.foldCase, level);
    return;
  }
  if (shape.utf16) {
    utf16_.emplace(Units(literals.front(), *shape.utf16), *shape.utf16, level);
  } else {
    bytes_.emplace(literals, level);
  }
  // ForEachAt compares these strings itself, since many_ stays null on this path.
  alone_ = literals;
}

LiteralSearcher::~LiteralSearcher() = default;

const char* LiteralSearcher::FindOther(const char* first, const char* last,
                                       SearchCursor* cursor) const {
  if (utf16_) return utf16_->Find(first, last);
  if (!many_) return last;
  for (const char* from = first;;) {
    const LiteralHit hit = many_->Find(from, last, cursor);
    if (hit.at == nullptr || hit.at == last) return last;
    // The bytes of a UTF-16 string count only where they begin a unit.
    if (!utf16Text_ || (hit.at - first) % 2 == 0) return hit.at;
    // One byte on is enough: a hit at offset 3 from first is refused, and 4 may begin a unit.
    from = hit.at + 1;
  }
}

}  // namespace lumvex
