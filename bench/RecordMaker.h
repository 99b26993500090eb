#pragma once
// RecordMaker: appends one CSV order record (id, time, name, phone, address, amount, status,
// remark) in UTF-8 and GBK at once, drawing its fields from a fixed-seed generator.

#include <cstdint>

#include "bench/SplitMix64.h"
#include "bench/TwinText.h"
#include "bench/Vocabulary.h"

namespace lumvex {

class RecordMaker {
 public:
  RecordMaker(const Vocabulary& words, SplitMix64& random) : words_(words), random_(random) {}

  // How the remark is written, as Excel saves a cell: plain; quoted because it holds a comma,
  // now and then with a quote in it doubled; or typed with Alt+Enter, quoted, its lines parted
  // by a lone LF, now and then with a doubled quote.
  enum class Remark { kPlain, kQuotedComma, kMultiLine };

  // Appends the record without a line end. `rare` puts the rare keyword in the name field,
  // `common` the common keyword in the status field; otherwise neither keyword occurs.
  void Append(TwinText& out, std::int64_t id, bool rare, bool common,
              Remark remark = Remark::kPlain);

 private:
  const Word& Pick(const std::vector<Word>& list) { return list[random_.Below(list.size())]; }
  void AppendNumber(TwinText& out, std::uint64_t value, int digits);
  void AppendTime(TwinText& out);
  void AppendName(TwinText& out, bool rare);
  void AppendAddress(TwinText& out);
  void AppendAmount(TwinText& out);
  void AppendRemark(TwinText& out, Remark remark);

  const Vocabulary& words_;
  SplitMix64& random_;
};

}  // namespace lumvex
