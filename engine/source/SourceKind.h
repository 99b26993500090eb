#pragma once
// SourceKind: what kind of input a file is, the one table every part of the program asks: the
// scan (lines or records, and with which delimiter), the folder walk (which names a folder stands
// for), the file choosers (their first filter) and the run (what is not searched, and why).
//
// The name tells how a text file is cut: *.csv into records at commas, *.tsv at tabs, anything
// else into lines. Whether a file is text at all is told by its first bytes, never by its name: a
// compound file (D0 CF 11 E0 A1 B1 1A E1: Excel 97-2003, Word 97-2003), a zip (PK 03 04, also an
// .xlsx or .docx), a PDF, an image or a program is not searched as bytes, whatever it is called,
// and a file named .xls that holds text (as some systems export) is searched as text. The name
// then only says which of a signature's kinds the file is (a zip named .xlsx is a workbook).

#include <span>
#include <string>
#include <string_view>

#include "engine/text/ProgramLanguage.h"

namespace lumvex {

struct SourceKind {
  // How a file's first bytes mark it; kNone: no mark the table knows, so the file is text.
  enum class Signature { kNone, kCompound, kZip, kPdf, kArchive, kImage, kProgram };
  // What reads the kind: the text scanner, a workbook reader, or nothing in this program.
  enum class Reader { kText, kWorkbook, kNone };

  std::string_view id;  // a short name for tests and benchmarks ("csv", "xls")
  Signature signature = Signature::kNone;
  Reader reader = Reader::kNone;
  // Read by this program; a kind not readable is reported and not searched.
  bool readable = false;
  char delimiter = 0;  // records with this delimiter; 0: lines (text kinds only)
  // The name endings, in lower case, with their dot; the first is the kind's usual one.
  std::span<const std::string_view> extensions = {};
  // A folder given to search stands for its files of this kind.
  bool fromFolders = false;
  // Why the kind is not searched, in the program's two languages, "%s" standing for the file's
  // name; empty for a readable kind.
  std::string_view whyEnglish = {};
  std::string_view whyChinese = {};

  // The reason, in `language` (the window speaks Chinese whatever the program's language), with
  // `name` in its place.
  std::string WhyNotSearched(std::string_view name, Language language = ProgramLanguage()) const;

  // Every kind, text kinds first.
  static std::span<const SourceKind> All();
  // The kind a name asks for when its bytes carry no signature: a text kind (plain text for any
  // name the table has no text kind for).
  static const SourceKind& ForName(std::string_view path);
  // The signature `head` (a file's first bytes; a few hundred are enough) begins with.
  static Signature SignatureOf(std::string_view head);
  // The kind of a file whose first bytes carry `signature` and whose name is `path`.
  static const SourceKind& Of(Signature signature, std::string_view path);
  // The kind of a file named `path` whose first bytes are `head`.
  static const SourceKind& Of(std::string_view path, std::string_view head);
  // True when `path` names a kind this program reads with `reader` (any letter case): only then
  // can the file's first bytes make it such a kind.
  static bool NamedForReader(Reader reader, std::string_view path);
  // The delimiter between the cells of a unit of the input named `path`: a record file's, a
  // workbook's (its rows are read as CSV records), or 0 for lines.
  static char CellDelimiter(std::string_view path);
  // True when `path` names a kind a folder stands for (any letter case).
  static bool TakenFromFolders(std::string_view path);
  // The name endings of the kinds this program searches, in table order, without their dot
  // ("txt", "csv", "tsv", "xlsx", "xlsm"): what the file choosers offer first.
  static std::span<const std::string_view> SearchedExtensions();
};

}  // namespace lumvex
