#pragma once
// PlainTag: a start tag read without XmlReader's general machinery, for the elements a sheet and
// the shared-string table hold by the million (<row>, <c>, <v>, <si>, <t>): the element's name
// checked, the values of the few attributes asked for picked out by local name, nothing else
// kept. It takes only tags that read the same either way and need nothing decoded: the name
// without a prefix, `=` right after each attribute name, no reference or CR in a value (an
// xmlns declaration is passed over, as the general reader does), the whole tag in the bytes
// given. Any other tag is left to XmlReader::Next(), which reads every tag; what is not taken is
// not consumed. A tag whose part after its wanted attributes is the same as the last tag's is
// taken at once (LibreOffice gives every row six attributes after r, the same in every row).

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace lumvex {

class PlainTag {
 public:
  static constexpr std::size_t kMaxWanted = 3;

  // Reads the start tag of `name` at the front of `bytes`, keeping the values of the attributes
  // whose local names `wanted` gives (the first of each; at most kMaxWanted). Returns the tag's
  // length, or 0 when it is not one this reads.
  std::size_t Read(std::string_view bytes, std::string_view name,
                   std::initializer_list<std::string_view> wanted = {});

  // The length of the whole element `<name>` at the front of `bytes` when its children are all
  // empty elements of plain tags (a rich-text run's properties: <rPr><sz val="11"/>...</rPr>),
  // else 0.
  std::size_t ReadEmptyChildren(std::string_view bytes, std::string_view name);

  // The value of wanted attribute `i`, as written (nothing in it needs decoding).
  std::optional<std::string_view> Value(std::size_t i) const { return values_[i]; }
  // Whether the tag was an empty element's (<c r="A1"/>).
  bool Empty() const { return empty_; }

 private:
  // Reads on from `i`, just past the tag's name.
  std::size_t ReadAttributes(std::string_view bytes, std::size_t i,
                             std::initializer_list<std::string_view> wanted);

  static constexpr std::size_t kMaxRest = 256;

  std::array<std::optional<std::string_view>, kMaxWanted> values_;
  bool empty_ = false;
  // The end of the last tag read past its last wanted attribute, and whether it was empty.
  std::string rest_;
  bool restEmpty_ = false;
};

// Whether `bytes` begins with `prefix` (an end tag such as "</v>" at the front of the buffer).
inline bool BeginsWith(std::string_view bytes, std::string_view prefix) {
  if (bytes.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (bytes[i] != prefix[i]) return false;
  return true;
}

}  // namespace lumvex
