/*
 * Builds one CSV record field by field, adding every piece to both encodings of the same TwinText
 * so the two copies stay in step. Append fixes the column order and writes the commas between
 * fields, while the helpers write only their own field's content. All random choices come from one
 * generator that the caller shares by reference, so adding, dropping or reordering a draw changes
 * the fields after it and the records that follow.
 */
#include "bench/RecordMaker.h"

#include <string>

namespace lumvex {

void RecordMaker::Append(TwinText& out, std::int64_t id, bool rare, bool common, Remark remark) {
  out.AppendAscii(std::to_string(id));
  out.AppendAscii(",");
  AppendTime(out);
  out.AppendAscii(",");
  AppendName(out, rare);
  // The literal 1 starts the phone number: draws of 8 and 1234 give 1, 38 and 00001234, so
  // 13800001234, always eleven digits.
  out.AppendAscii(",1");
  AppendNumber(out, 30 + random_.Below(60), 2);
  AppendNumber(out, random_.Below(100000000), 8);
  out.AppendAscii(",");
  AppendAddress(out);
  out.AppendAscii(",");
  AppendAmount(out);
  out.AppendAscii(",");
  // A common record skips the status draw, so the flag also shifts the later draws.
  const Word& status = common ? words_.commonKeyword() : Pick(words_.statuses);
  out.Append(status.utf8, status.gbk);
  out.AppendAscii(",");
  AppendRemark(out, remark);
}

void RecordMaker::AppendNumber(TwinText& out, std::uint64_t value, int digits) {
  std::string text = std::to_string(value);
  // Only pads: 7 with two digits becomes 07, while a longer number stays whole.
  if (static_cast<int>(text.size()) < digits) text.insert(0, digits - text.size(), '0');
  out.AppendAscii(text);
}

void RecordMaker::AppendTime(TwinText& out) {
  AppendNumber(out, 2015 + random_.Below(10), 4);
  out.AppendAscii("-");
  AppendNumber(out, 1 + random_.Below(12), 2);
  out.AppendAscii("-");
  // Stopping at 28 keeps the day valid in every month.
  AppendNumber(out, 1 + random_.Below(28), 2);
  out.AppendAscii(" ");
  AppendNumber(out, random_.Below(24), 2);
  out.AppendAscii(":");
  AppendNumber(out, random_.Below(60), 2);
  out.AppendAscii(":");
  AppendNumber(out, random_.Below(60), 2);
}

void RecordMaker::AppendName(TwinText& out, bool rare) {
  if (rare) {
    out.Append(words_.rareKeyword().utf8, words_.rareKeyword().gbk);
    return;
  }
  const Word& surname = Pick(words_.surnames);
  out.Append(surname.utf8, surname.gbk);
  const int parts = 1 + static_cast<int>(random_.Below(2));
  for (int i = 0; i < parts; ++i) {
    const Word& given = Pick(words_.givenNames);
    out.Append(given.utf8, given.gbk);
  }
}

void RecordMaker::AppendAddress(TwinText& out) {
  for (const auto* list : {&words_.cities, &words_.districts, &words_.roads}) {
    const Word& w = Pick(*list);
    out.Append(w.utf8, w.gbk);
  }
  out.AppendAscii(std::to_string(1 + random_.Below(999)));
  out.Append(words_.houseNumber.utf8, words_.houseNumber.gbk);
}

void RecordMaker::AppendAmount(TwinText& out) {
  out.AppendAscii(std::to_string(1 + random_.Below(99999)));
  out.AppendAscii(".");
  AppendNumber(out, random_.Below(100), 2);
}

void RecordMaker::AppendRemark(TwinText& out, Remark remark) {
  const bool quotedCell = remark != Remark::kPlain;
  if (quotedCell) out.AppendAscii("\"");
  // A quoted cell gets two to four parts, so at least one comma or line break justifies its
  // quotes.
  const int parts = 1 + static_cast<int>(random_.Below(3)) + (quotedCell ? 1 : 0);
  for (int i = 0; i < parts; ++i) {
    if (i > 0 && remark == Remark::kMultiLine) {
      out.AppendAscii("\n");
    } else if (i > 0 && remark == Remark::kQuotedComma) {
      out.AppendAscii(", ");
    } else if (i > 0) {
      out.Append(words_.remarkSeparator.utf8, words_.remarkSeparator.gbk);
    }
    // Plain remarks make no draw here, because the test short-circuits.
    const bool quoted = quotedCell && random_.OneIn(8);
    if (quoted) out.AppendAscii("\"\"");
    const Word& w = Pick(words_.remarks);
    out.Append(w.utf8, w.gbk);
    if (quoted) out.AppendAscii("\"\"");
  }
  if (quotedCell) out.AppendAscii("\"");
}

}  // namespace lumvex
