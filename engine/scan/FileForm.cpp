/*
 * Decides a file's form from its first bytes, testing the UTF-16 mark, then the UTF-8 mark, then
 * the content itself.
 */
#include "engine/scan/FileForm.h"

#include <algorithm>
#include <span>
#include <string>

#include "engine/scan/IoError.h"
#include "engine/text/Utf8.h"
#include "engine/text/Utf8Evidence.h"

namespace lumvex {

FileForm FileForm::FromHead(std::string_view head, std::int64_t size, char delimiter) {
  FileForm form;
  form.delimiter = delimiter;
  form.signature = SourceKind::SignatureOf(head);
  form.utf16 = Utf16::MarkOrder(head);
  if (form.utf16) return form;
  head = head.substr(0, kSniffSize);
  if (head.starts_with(kUtf8Mark)) {
    form.utf8 = true;
    return form;
  }
  // A 100000-byte file gives a 65536-byte head, so its last character may be incomplete. A head
  // shortened by a failed read counts as cut too.
  const bool cut = size > static_cast<std::int64_t>(head.size());
  form.utf8 = (cut ? Utf8::IsValidPrefix(head) : Utf8::IsValid(head)) && Utf8Evidence::Enough(head);
  return form;
}

FileForm FileForm::Read(InputFile& file, std::int64_t size, char delimiter) {
  std::string head(static_cast<std::size_t>(std::min<std::int64_t>(size, kSniffSize)), '\0');
  std::size_t got = 0;
  try {
    while (got < head.size()) {
      const std::size_t more =
          file.ReadAt(static_cast<std::int64_t>(got), std::span<char>(head).subspan(got));
      if (more == 0) break;
      got += more;
    }
  } catch (const IoError&) {
  }
  // Drops the zero bytes the buffer was filled with, which would otherwise be judged as file
  // content.
  head.resize(got);
  return FromHead(head, size, delimiter);
}

}  // namespace lumvex
