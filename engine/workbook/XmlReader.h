#pragma once
// XmlReader: a pull reader for the XML that SpreadsheetML parts are written in, reading its input
// as it comes from a ByteSource (an inflated zip entry) through a buffer that holds one token at
// a time, so a part of any size is read in bounded memory.
//
// What it reads: elements and attributes (either quote), with names given without their
// namespace prefix (`x:c` reads as `c`; xmlns declarations are not reported as attributes),
// text, CDATA sections, the five predefined entities and character references, comments,
// processing instructions and the XML declaration (skipped). Line ends in text and attributes
// read as LF, as XML says. What it refuses: a document type declaration (so no entity is ever
// declared, let alone expanded) and references to undeclared entities. It does not check that
// the document is well-formed beyond what reading it needs (end tags are not matched against
// their start tags), and resolves no namespace URIs.

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/find/SimdLevel.h"
#include "engine/workbook/ByteSource.h"
#include "engine/workbook/MarkupFinder.h"

namespace lumvex {

class XmlReader {
 public:
  enum class Event { kStart, kEnd, kText, kDone };

  // The input is read in blocks of `bufferSize` bytes (a token longer than that grows the
  // buffer); `level`: the vector loops text is scanned with.
  static constexpr std::size_t kDefaultBuffer = 256 * 1024;
  explicit XmlReader(ByteSource& source, SimdLevel level = SimdLevels::Best(),
                     std::size_t bufferSize = kDefaultBuffer);

  // The next event. An empty element (<c/>) gives kStart then kEnd. Text comes as one event per
  // run of characters between tags (a CDATA section is an event of its own). Throws
  // WorkbookError on XML it refuses.
  Event Next();

  // The element's local name (kStart, kEnd). Valid until the next call of Next().
  std::string_view Name() const { return name_; }
  // Whether Name() is `name`.
  bool NameIs(std::string_view name) const { return SameName(name_, name); }

  // Reads on to the end of the element whose start tag Next() has just given. Throws
  // WorkbookError when the document ends first.
  void SkipElement();
  // The same, appending the element's own text (not its children's) to `out`.
  void AppendElementText(std::string& out);

  // For the readers of the elements a sheet has by the million, which take the plainest tags
  // themselves (PlainTag) and leave every other one to Next(): the unread input, read on once,
  // into the rest of the buffer, when fewer than `want` bytes are there. Empty while an empty
  // element's end is due. Valid until the next call of any other member.
  std::string_view Buffered(std::size_t want);
  // Steps over the first `count` bytes of what Buffered() gave.
  void Skip(std::size_t count) { pos_ += count; }
  const MarkupFinder& markup() const { return markup_; }

  // Names are short: a loop beats a call of memcmp.
  static bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i]) return false;
    return true;
  }
  // The text (kText), entities resolved. Valid until the next call of Next().
  std::string_view Text() const { return text_; }
  // The value of the current start tag's attribute of that local name, entities resolved.
  // Valid until the next call of Next().
  std::optional<std::string_view> Attribute(std::string_view localName) {
    for (const RawAttribute& attribute : attributes_)
      if (SameName(attribute.name, localName))
        return attribute.special ? Decoded(attribute.value) : attribute.value;
    return std::nullopt;
  }

 private:
  struct RawAttribute {
    std::string_view name;   // local name
    std::string_view value;  // as written
    bool special;            // holds a reference or a CR to decode
  };

  // Reads more input behind the unread bytes, moving them to the buffer's front first; false
  // at the end of the input.
  bool Fill();
  // The index (from pos_) of the first byte `c` at or after `from`, reading more input as
  // needed; npos at the end of the input.
  std::size_t Find(char c, std::size_t from);
  std::size_t Find(std::string_view needle, std::size_t from);
  bool StartsWith(std::string_view prefix);

  Event ReadText();
  Event ReadStartTag();
  Event ReadEndTag();
  bool ParseStartTag();
  bool ParseEndTag();
  void SkipPast(std::string_view terminator);
  Event ReadCdata();
  // Sets text_ to `raw` with entities resolved and line ends made LF; `scratch` holds the result
  // when it differs from `raw`.
  std::string_view Decode(std::string_view raw, std::string& scratch);
  // SkipElement, and AppendElementText where `text` is not null.
  void ReadRest(std::string* text);
  // An attribute's value with its references resolved, kept until the next event.
  std::string_view Decoded(std::string_view raw);

  ByteSource& source_;
  const MarkupFinder markup_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;  // first unread byte
  std::size_t end_ = 0;  // end of the bytes read
  bool eof_ = false;
  bool pendingEnd_ = false;  // an empty element's end is due

  std::string_view name_;
  std::string_view text_;
  std::string textScratch_;
  std::vector<RawAttribute> attributes_;
  std::deque<std::string> decodedValues_;  // a deque: earlier values stay where they are
  std::size_t decodedUsed_ = 0;
};

}  // namespace lumvex
