#include "platform/common/FileNameOrder.h"

#include <cstring>
#include <string>

namespace lumvex {

namespace {

// A name is compared piece by piece: each "." on its own (so "a.txt" comes before "a1.txt" and
// "a-b.txt"), runs of digits by their number, and the text between them by the locale's
// collation. Of two different kinds of piece, a full stop comes first, then a number, then text.
enum class Kind { kDot = 0, kDigits = 1, kText = 2 };

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

Kind KindOf(char c) {
  if (c == '.') return Kind::kDot;
  return IsDigit(c) ? Kind::kDigits : Kind::kText;
}

// Takes the next piece off the front of `name` (not empty).
std::string_view NextPiece(std::string_view& name, Kind& kind) {
  kind = KindOf(name.front());
  std::size_t length = 1;
  if (kind != Kind::kDot) {
    while (length < name.size() && KindOf(name[length]) == kind) ++length;
  }
  const std::string_view piece = name.substr(0, length);
  name.remove_prefix(length);
  return piece;
}

// Two runs of digits by the numbers they write, however long: leading zeros aside, the longer
// run is the larger number, and runs of one length compare digit by digit.
int CompareNumbers(std::string_view a, std::string_view b) {
  while (a.size() > 1 && a.front() == '0') a.remove_prefix(1);
  while (b.size() > 1 && b.front() == '0') b.remove_prefix(1);
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b);
}

int CompareText(std::string_view a, std::string_view b) {
  return std::strcoll(std::string(a).c_str(), std::string(b).c_str());
}

int Sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

int FileNameOrder::Compare(std::string_view a, std::string_view b) {
  const std::string_view wholeA = a;
  const std::string_view wholeB = b;
  while (!a.empty() && !b.empty()) {
    Kind kindA;
    Kind kindB;
    const std::string_view pieceA = NextPiece(a, kindA);
    const std::string_view pieceB = NextPiece(b, kindB);
    if (kindA != kindB) return static_cast<int>(kindA) < static_cast<int>(kindB) ? -1 : 1;
    int order = 0;
    if (kindA == Kind::kDigits) order = CompareNumbers(pieceA, pieceB);
    if (kindA == Kind::kText) order = CompareText(pieceA, pieceB);
    if (order != 0) return Sign(order);
  }
  if (a.empty() != b.empty()) return a.empty() ? -1 : 1;
  // "01" and "1", or names the collation does not tell apart: their bytes decide.
  return Sign(wholeA.compare(wholeB));
}

}  // namespace lumvex
