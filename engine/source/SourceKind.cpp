/*
 * Sorts a file into a kind by its first bytes and its name, looking both up in one constant table
 * that also says how the kind is read or why it is refused. The bytes decide first: a signature
 * found in them limits the choice to the rows carrying it, and the name only picks among those.
 * Without a signature, the name chooses among the text kinds. The questions answered from a name
 * alone use the same table, so their answer can differ from the one given once the bytes are
 * known. Rows and spans handed out refer to static storage.
 */
#include "engine/source/SourceKind.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "engine/workbook/LittleEndian.h"
#include "engine/workbook/RecordText.h"

namespace lumvex {

namespace {

using Signature = SourceKind::Signature;
using Reader = SourceKind::Reader;

// Endings are written in lower case with their dot: EndsWithNoCase folds only the file's name, and
// SearchedExtensions cuts off the first character.
constexpr std::string_view kTxt[] = {".txt"};
constexpr std::string_view kCsv[] = {".csv"};
constexpr std::string_view kTsv[] = {".tsv"};
// Two rows share these endings, so the name alone cannot tell them apart; the signature has to.
constexpr std::string_view kWorkbook[] = {".xlsx", ".xlsm"};
constexpr std::string_view kXls[] = {".xls", ".xlt"};
constexpr std::string_view kDoc[] = {".doc", ".dot"};
constexpr std::string_view kDocx[] = {".docx", ".docm"};

// Text kinds come first: a name no row claims, and any name whose bytes carry no signature, is
// read as one of them. For a signature, the row without endings is the one a name does not refine.
// A compound file named like a workbook is the encrypted package Excel writes for a workbook with
// a password.
constexpr std::array kKinds = {
    SourceKind{.id = "text",
               .reader = Reader::kText,
               .readable = true,
               .extensions = kTxt,
               .fromFolders = true},
    SourceKind{.id = "csv",
               .reader = Reader::kText,
               .readable = true,
               .delimiter = ',',
               .extensions = kCsv,
               .fromFolders = true},
    SourceKind{.id = "tsv",
               .reader = Reader::kText,
               .readable = true,
               .delimiter = '\t',
               .extensions = kTsv,
               .fromFolders = true},
    // Read as records, one per row, by the workbook reader; one that it refuses is told about
    // with the reader's reason instead of this row's.
    SourceKind{.id = "workbook",
               .signature = Signature::kZip,
               .reader = Reader::kWorkbook,
               .readable = true,
               .extensions = kWorkbook,
               .fromFolders = true},
    SourceKind{
        .id = "xls",
        .signature = Signature::kCompound,
        .extensions = kXls,
        .fromFolders = true,
        .whyEnglish = "%s is an Excel 97-2003 workbook; save it as .xlsx or .csv in Excel "
                      "and search that",
        .whyChinese = "%s是 Excel 97-2003 工作簿，请在 Excel 中另存为 .xlsx 或 .csv 后再搜索"},
    SourceKind{.id = "encrypted-workbook",
               .signature = Signature::kCompound,
               .extensions = kWorkbook,
               .whyEnglish = "%s: a password-protected workbook cannot be searched",
               .whyChinese = "%s：受密码保护的工作簿无法搜索"},
    SourceKind{.id = "doc",
               .signature = Signature::kCompound,
               .extensions = kDoc,
               .whyEnglish = "%s is a Word 97-2003 document, not text; save it as .txt in Word and "
                             "search that",
               .whyChinese = "%s是 Word 97-2003 文档，不能按文本搜索，请在 Word 中另存为 .txt "
                             "后再搜索"},
    SourceKind{.id = "compound",
               .signature = Signature::kCompound,
               .whyEnglish = "%s is an Office 97-2003 document, not text; save it as .txt or .csv "
                             "and search that",
               .whyChinese = "%s是 Office 97-2003 文档，不能按文本搜索，请另存为 .txt 或 .csv "
                             "后再搜索"},
    SourceKind{.id = "docx",
               .signature = Signature::kZip,
               .extensions = kDocx,
               .whyEnglish = "%s is a Word document, not text; save it as .txt in Word and search "
                             "that",
               .whyChinese = "%s是 Word 文档，不能按文本搜索，请在 Word 中另存为 .txt 后再搜索"},
    SourceKind{.id = "zip",
               .signature = Signature::kZip,
               .whyEnglish = "%s is a zip archive, not text; unpack it and search the files in it",
               .whyChinese = "%s是 zip 压缩文件，不能按文本搜索，请先解压后再搜索其中的文件"},
    SourceKind{.id = "archive",
               .signature = Signature::kArchive,
               .whyEnglish = "%s is a compressed archive, not text; unpack it and search the files "
                             "in it",
               .whyChinese = "%s是压缩文件，不能按文本搜索，请先解压后再搜索其中的文件"},
    SourceKind{.id = "pdf",
               .signature = Signature::kPdf,
               .whyEnglish = "%s is a PDF document, not text",
               .whyChinese = "%s是 PDF 文档，不能按文本搜索"},
    SourceKind{.id = "image",
               .signature = Signature::kImage,
               .whyEnglish = "%s is a picture, not text",
               .whyChinese = "%s是图片，不能按文本搜索"},
    SourceKind{.id = "program",
               .signature = Signature::kProgram,
               .whyEnglish = "%s is a program, not text",
               .whyChinese = "%s是程序文件，不能按文本搜索"},
};

// Folds ASCII letters only, whatever the locale, so the bytes of a Chinese name in UTF-8 pass
// through unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EndsWithNoCase(std::string_view name, std::string_view suffix) {
  // Without this check the subtraction below would step before the start of a name shorter than
  // the ending.
  if (name.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), name.end() - suffix.size(),
                    [](char want, char have) { return want == Lower(have); });
}

// False for a row without endings, which is how Of can tell a named row from its signature's
// fallback.
bool NamedAs(const SourceKind& kind, std::string_view path) {
  return std::any_of(kind.extensions.begin(), kind.extensions.end(),
                     [&](std::string_view ending) { return EndsWithNoCase(path, ending); });
}

bool HasAt(std::string_view head, std::size_t at, std::string_view bytes) {
  // The size test must come first: substr throws when its start lies past the end. A head too
  // short for the mark simply does not match.
  return head.size() >= at + bytes.size() && head.substr(at, bytes.size()) == bytes;
}

// "BM" alone begins many a line of text: a bitmap also has its four reserved bytes zero.
bool Bitmap(std::string_view head) {
  // The length is given because a view made from the bare literal would end at its first NUL, be
  // empty and match any head of six bytes or more.
  return HasAt(head, 0, "BM") && HasAt(head, 6, std::string_view("\0\0\0\0", 4));
}

// "MZ" alone begins text too ("MZ-001,张三"): a Windows program's MZ header points at "PE\0\0".
bool WindowsProgram(std::string_view head) {
  // 0x40 is 0x3C plus the four bytes read next, so the read stays inside the head.
  if (!HasAt(head, 0, "MZ") || head.size() < 0x40) return false;
  const std::uint32_t at = little_endian::U32(head.data() + 0x3C);
  // The offset comes from the file and may be any 32-bit value. Bounding it first keeps the sum in
  // HasAt from wrapping where size_t has 32 bits: 0xFFFFFFFE + 4 would become 2.
  return at <= head.size() && HasAt(head, at, std::string_view("PE\0\0", 4));
}

struct Mark {
  Signature signature;
  // Offset from the start of the file at which the bytes must stand.
  std::size_t at;
  std::string_view bytes;
};

// A mark containing a NUL needs its length spelled out, or it would be cut there. The ELF mark is
// split in two literals because a hex escape takes every hex digit that follows, and E is one.
constexpr Mark kMarks[] = {
    {Signature::kCompound, 0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"},
    {Signature::kZip, 0, "PK\x03\x04"},
    {Signature::kZip, 0, "PK\x05\x06"},  // an empty zip
    {Signature::kZip, 0, "PK\x07\x08"},  // the first part of a split zip
    {Signature::kPdf, 0, "%PDF-"},
    {Signature::kArchive, 0, "Rar!\x1A\x07"},
    {Signature::kArchive, 0, "7z\xBC\xAF\x27\x1C"},
    {Signature::kArchive, 0, "\x1F\x8B\x08"},  // gzip
    {Signature::kImage, 0, "\x89PNG\r\n\x1A\n"},
    {Signature::kImage, 0, "\xFF\xD8\xFF"},  // JPEG
    {Signature::kImage, 0, "GIF87a"},
    {Signature::kImage, 0, "GIF89a"},
    {Signature::kImage, 0, std::string_view("II*\0", 4)},  // TIFF, little-endian
    {Signature::kImage, 0, std::string_view("MM\0*", 4)},  // TIFF, big-endian
    {Signature::kImage, 8, "WEBP"},
    {Signature::kProgram, 0,
     "\x7F"
     "ELF"},
    {Signature::kProgram, 0, "\xCA\xFE\xBA\xBE"},  // Java class, macOS universal program
    {Signature::kProgram, 0, "\xCF\xFA\xED\xFE"},  // macOS 64-bit program
};

}  // namespace

// Only the first placeholder is replaced, and by plain substitution, so a percent sign in the
// file's name is kept as it is. For the pdf row, "a.pdf" gives "a.pdf is a PDF document, not
// text".
std::string SourceKind::WhyNotSearched(std::string_view name, Language language) const {
  std::string text(language == Language::kChinese ? whyChinese : whyEnglish);
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, name);
  return text;
}

std::span<const SourceKind> SourceKind::All() { return kKinds; }

const SourceKind& SourceKind::ForName(std::string_view path) {
  for (const SourceKind& kind : kKinds) {
    // Rows of other readers are passed over: "a.xlsx" whose bytes carry no signature ends up as
    // plain text, not as a workbook.
    if (kind.reader == Reader::kText && NamedAs(kind, path)) return kind;
  }
  // Relies on the plain text row staying first in the table.
  return kKinds.front();
}

char SourceKind::CellDelimiter(std::string_view path) {
  // Workbook names are asked about first, since ForName would answer with the plain text row for
  // them.
  return NamedForReader(Reader::kWorkbook, path) ? kRecordDelimiter : ForName(path).delimiter;
}

SourceKind::Signature SourceKind::SignatureOf(std::string_view head) {
  // The marks exclude one another, so their order does not affect the answer. An empty head
  // matches none and yields kNone.
  for (const Mark& mark : kMarks) {
    if (HasAt(head, mark.at, mark.bytes)) {
      // WebP is "RIFF", its size, then "WEBP".
      if (mark.at == 8 && !HasAt(head, 0, "RIFF")) continue;
      return mark.signature;
    }
  }
  if (Bitmap(head)) return Signature::kImage;
  if (WindowsProgram(head)) return Signature::kProgram;
  return Signature::kNone;
}

// A zip named "a.docx" gets the docx row, while one named "a.csv" matches no zip row by name and
// gets the plain zip row. A compound file named "a.xlsx" gets the encrypted-workbook row.
const SourceKind& SourceKind::Of(Signature signature, std::string_view path) {
  if (signature == Signature::kNone) return ForName(path);
  const SourceKind* plain = nullptr;
  for (const SourceKind& kind : kKinds) {
    if (kind.signature != signature) continue;
    if (NamedAs(kind, path)) return kind;
    // Remembered rather than returned, so that a row further down whose ending fits still wins. A
    // new signature needs one such row, or this pointer stays null.
    if (kind.extensions.empty()) plain = &kind;
  }
  // Every signature has a row without endings; a workbook's zip falls back to the plain zip.
  return *plain;
}

// The head must begin at the file's first byte and should be generous: a Windows program is
// recognized only if its PE mark lies within it.
const SourceKind& SourceKind::Of(std::string_view path, std::string_view head) {
  return Of(SignatureOf(head), path);
}

bool SourceKind::NamedForReader(Reader reader, std::string_view path) {
  return std::any_of(kKinds.begin(), kKinds.end(), [&](const SourceKind& kind) {
    return kind.readable && kind.reader == reader && NamedAs(kind, path);
  });
}

// Being taken from a folder is separate from being readable: the xls row is taken without being
// marked readable. A name with an unlisted ending, such as "a.log", is not taken, though ForName
// would read it as text.
bool SourceKind::TakenFromFolders(std::string_view path) {
  return std::any_of(kKinds.begin(), kKinds.end(), [&](const SourceKind& kind) {
    return kind.fromFolders && NamedAs(kind, path);
  });
}

std::span<const std::string_view> SourceKind::SearchedExtensions() {
  // Built once, on the first call; the span returned stays valid because the vector is static and
  // its views point into string literals.
  static const std::vector<std::string_view> extensions = [] {
    std::vector<std::string_view> all;
    for (const SourceKind& kind : kKinds) {
      if (!kind.readable) continue;
      // Drops the dot: ".xlsx" is listed as "xlsx".
      for (const std::string_view ending : kind.extensions) all.push_back(ending.substr(1));
    }
    return all;
  }();
  return extensions;
}

}  // namespace lumvex
