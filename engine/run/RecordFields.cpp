/*
 * Prepares the bytes before a record in three ways: nothing without source fields, field names for
 * a header, or the fields themselves, leaving a place for the line number.
 */
#include "engine/run/RecordFields.h"

#include "engine/source/SourceKind.h"

namespace lumvex {

RecordFields::RecordFields(const RecordLayout& layout, const SearchQuery& query,
                           const CodePage& legacy)
    : layout_(layout) {
  if (layout_.withSource) source_ = std::make_unique<SourceFields>(query, legacy);
}

UnitFields::Laid RecordFields::Lay(LineEncoding encoding, const UnitOrigin& origin,
                                   std::string& out) {
  const char separator = Separator(layout_, origin.name);
  const bool dropMark = DropsMark(layout_, origin.header);
  // Nothing is appended here, so the record's own bytes begin at the present end of `out`.
  if (!source_) return {out.size(), dropMark};
  if (origin.header) {
    out.append(source_->Names(separator, encoding));
    return {out.size(), dropMark};
  }
  return {source_->AllButLine(origin, separator, encoding, out), dropMark};
}

char RecordFields::Separator(const RecordLayout& layout, std::string_view name) {
  if (!layout.recordDelimiter) return ',';
  const char delimiter = SourceKind::ForName(name).delimiter;
  // A kind without a delimiter answers 0, which becomes a comma.
  return delimiter == 0 ? ',' : delimiter;
}

}  // namespace lumvex
