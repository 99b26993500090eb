// The vector loop that ends a run of XML text: at every level, the first `<`, `&` or CR wherever
// it lies against the registers' edges, in text with bytes from 0x80 (UTF-8 Chinese) and bytes
// that differ from the markup by one bit.

#include <gtest/gtest.h>

#include <string>

#include "engine/workbook/MarkupFinder.h"
#include "tests/support/Levels.h"

namespace lumvex {
namespace {

TEST(MarkupFinderTest, FindsTheFirstMarkupByteWhereverItLies) {
  // Bytes beside the markup in value ('=' and '>' beside '<', '\'' and '%' beside '&', '\n' and
  // '\x8d' beside CR), and UTF-8 text.
  const std::string filler = "ab=>'%\n\x8d\xe4\xb8\xad";
  for (const SimdLevel level : test::Levels()) {
    const MarkupFinder finder(level);
    for (const char markup : {'<', '&', '\r'}) {
      for (std::size_t length = 0; length <= 100; ++length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) text += filler[i % filler.size()];
        const char* first = text.data();
        ASSERT_EQ(finder.Find(first, first + length), first + length)
            << SimdLevels::Name(level) << ", none in " << length;
        for (std::size_t at = 0; at < length; ++at) {
          std::string marked = text;
          marked[at] = markup;
          if (at + 3 < length) marked[at + 3] = '<';  // a later one is not taken
          const char* begin = marked.data();
          ASSERT_EQ(finder.Find(begin, begin + length) - begin, static_cast<std::ptrdiff_t>(at))
              << SimdLevels::Name(level) << ", " << int{markup} << " at " << at << " of " << length;
        }
      }
    }
  }
}

TEST(MarkupFinderTest, LooksNoFurtherThanTheEndItIsGiven) {
  // Markup right past the end must not be found, at every length a register might overrun.
  for (const SimdLevel level : test::Levels()) {
    const MarkupFinder finder(level);
    for (std::size_t length = 0; length <= 80; ++length) {
      const std::string text = std::string(length, 'x') + std::string(64, '<');
      ASSERT_EQ(finder.Find(text.data(), text.data() + length), text.data() + length)
          << SimdLevels::Name(level) << ", length " << length;
    }
  }
}

}  // namespace
}  // namespace lumvex
