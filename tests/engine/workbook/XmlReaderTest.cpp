// The pull reader on the XML SpreadsheetML is written in: the same events whatever the size of
// the pieces its input arrives in, the references and sections it resolves, and what it refuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/workbook/WorkbookError.h"
#include "engine/workbook/XmlReader.h"
#include "tests/engine/workbook/SplitSource.h"
#include "tests/support/Levels.h"

namespace lumvex {
namespace {

using test::SplitSource;

// Hands out its text at most `piece` bytes a read, so tokens straddle the reader's refills.
class PieceSource : public ByteSource {
 public:
  PieceSource(std::string text, std::size_t piece) : text_(std::move(text)), piece_(piece) {}
  std::size_t Read(std::span<char> into) override {
    const std::size_t count = std::min({into.size(), piece_, text_.size() - at_});
    std::memcpy(into.data(), text_.data() + at_, count);
    at_ += count;
    return count;
  }

 private:
  std::string text_;
  std::size_t piece_;
  std::size_t at_ = 0;
};

// The events as text: <name a=v> for a start (with the attributes asked for), </name>, "text".
std::string Transcript(ByteSource& source, const std::vector<std::string>& attributes,
                       SimdLevel level = SimdLevels::Best(),
                       std::size_t buffer = XmlReader::kDefaultBuffer) {
  XmlReader reader(source, level, buffer);
  std::string out;
  std::string text;
  for (XmlReader::Event event; (event = reader.Next()) != XmlReader::Event::kDone;) {
    if (event == XmlReader::Event::kText) {
      text += reader.Text();  // adjacent pieces of text read as one
      continue;
    }
    if (!text.empty()) out += "\"" + std::exchange(text, {}) + "\"";
    if (event == XmlReader::Event::kEnd) {
      out += "</" + std::string(reader.Name()) + ">";
      continue;
    }
    out += "<" + std::string(reader.Name());
    for (const std::string& name : attributes)
      if (auto value = reader.Attribute(name)) out += " " + name + "=" + std::string(*value);
    out += ">";
  }
  if (!text.empty()) out += "\"" + text + "\"";
  return out;
}

std::string Transcript(const std::string& xml, std::size_t piece,
                       const std::vector<std::string>& attributes) {
  PieceSource source(xml, piece);
  return Transcript(source, attributes);
}

struct XmlCase {
  const char* name;
  std::string xml;
  std::vector<std::string> attributes;
  std::string events;
};

class XmlReaderTest : public testing::TestWithParam<XmlCase> {};

TEST_P(XmlReaderTest, GivesTheSameEventsWhateverThePiecesOfInput) {
  for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20})
    EXPECT_EQ(Transcript(GetParam().xml, piece, GetParam().attributes), GetParam().events)
        << "pieces of " << piece;
}

// A buffer of a few bytes refills inside every token; a split read puts the refill at each byte
// in turn: inside a tag, an attribute, a reference, a CDATA section, a multi-byte character.
TEST_P(XmlReaderTest, GivesTheSameEventsWhereverARefillFalls) {
  const XmlCase& c = GetParam();
  for (const SimdLevel level : test::Levels()) {
    for (const std::size_t buffer : {std::size_t{16}, std::size_t{40}, XmlReader::kDefaultBuffer}) {
      for (std::size_t split = 0; split <= c.xml.size(); ++split) {
        SplitSource source(c.xml, split);
        ASSERT_EQ(Transcript(source, c.attributes, level, buffer), c.events)
            << SimdLevels::Name(level) << ", buffer " << buffer << ", split at " << split;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Documents, XmlReaderTest,
    testing::Values(
        XmlCase{"Prefixes",
                "<?xml version=\"1.0\"?>\n<x:c r=\"A1\" t='s'><x:v>1</x:v></x:c>",
                {"r", "t"},
                "\"\n\"<c r=A1 t=s><v>\"1\"</v></c>"},
        XmlCase{"Entities",
                "<t>a&lt;b&gt;&amp;&quot;&apos;&#20013;&#x6587;&#x1F600;</t>",
                {},
                "<t>\"a<b>&\"'中文\xF0\x9F\x98\x80\"</t>"},
        XmlCase{"Cdata", "<t>x<![CDATA[<b>&amp;]]>y</t>", {}, "<t>\"x<b>&amp;y\"</t>"},
        XmlCase{"MultiByteCharacters",
                "<t a='值'>汉字&amp;漢字，一段比一个寄存器更长的中文文本</t>",
                {"a"},
                "<t a=值>\"汉字&漢字，一段比一个寄存器更长的中文文本\"</t>"},
        XmlCase{"LongTextWithMarkupLate",
                "<t>" + std::string(70, 'x') + "&amp;" + std::string(40, 'y') + "\r\n</t>",
                {},
                "<t>\"" + std::string(70, 'x') + "&" + std::string(40, 'y') + "\n\"</t>"},
        XmlCase{"LineEnds", "<t>a\r\nb\rc&#13;&#10;</t>", {}, "<t>\"a\nb\nc\r\n\"</t>"},
        XmlCase{"CommentsAndInstructions", "<a><!-- <b> --><?pi <c>?>z</a>", {}, "<a>\"z\"</a>"},
        XmlCase{"EmptyElements", "<a><b/><c x='1'/></a>", {"x"}, "<a><b></b><c x=1></c></a>"},
        XmlCase{"QuotedMarkupInAttributes",
                "<a b=\"x>y\" c='\"&amp;' d=\"l1\r\nl2\"/>",
                {"b", "c", "d"},
                "<a b=x>y c=\"& d=l1\nl2></a>"},
        XmlCase{"NamespaceDeclarationsAreNoAttributes",
                "<a xmlns=\"u\" xmlns:r=\"v\" r:id=\"7\"/>",
                {"r", "id", "xmlns"},
                "<a id=7></a>"},
        // Text after the root element ends the input: its length must survive the buffer's
        // last refill.
        XmlCase{"TextAfterTheRoot", "<a>x</a>\n  ", {}, "<a>\"x\"</a>\"\n  \""},
        XmlCase{"SpacesInTags", "<a\n  b = \"1\"\t></a >", {"b"}, "<a b=1></a>"}),
    [](const testing::TestParamInfo<XmlCase>& info) { return info.param.name; });

struct RefusedCase {
  const char* name;
  std::string xml;
};

class XmlRefusalTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(XmlRefusalTest, RefusesWhatItMustNotRead) {
  EXPECT_THROW(Transcript(GetParam().xml, 1 << 20, {"b"}), WorkbookError);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, XmlRefusalTest,
    testing::Values(
        RefusedCase{"Dtd", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>"},
        RefusedCase{"EntityDeclaredInside", "<a><!ENTITY e \"x\"></a>"},
        RefusedCase{"UndeclaredEntity", "<a>&nbsp;</a>"},
        RefusedCase{"UnendedReference", "<a>&amp</a>"}, RefusedCase{"CharacterZero", "<a>&#0;</a>"},
        RefusedCase{"Surrogate", "<a>&#xD800;</a>"},
        RefusedCase{"EntityInAttribute", "<a b=\"&e;\"/>"}, RefusedCase{"UnendedTag", "<a b=\"1\""},
        RefusedCase{"UnendedComment", "<a><!-- x"}, RefusedCase{"UnendedCdata", "<a><![CDATA[x"},
        RefusedCase{"AttributeWithoutValue", "<a b/>"},
        RefusedCase{"TokenPastTheLimit", "<a>" + std::string(9 << 20, 'x')}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace lumvex
