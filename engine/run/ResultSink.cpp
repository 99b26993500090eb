#include "engine/run/ResultSink.h"

#include "engine/scan/IoError.h"

namespace lumvex {

ResultSink::ResultSink(OutputFile& out, bool takeBack) : out_(out), takeBack_(takeBack) {
  ends_.push_back(out_.Size());  // what earlier runs of this second wrote is whole
}

template <typename Action>
void ResultSink::TakingBackOnFailure(Action action) {
  try {
    action();
  } catch (const IoError&) {
    if (takeBack_) CutBackToWholeLines();
    throw;
  }
}

void ResultSink::Write(std::string_view bytes) {
  if (!inLine_) {
    lineStart_ = out_.Size();
    inLine_ = true;
  }
  TakingBackOnFailure([&] { out_.Write(bytes); });
}

void ResultSink::EndLine() {
  inLine_ = false;
  TakingBackOnFailure([&] { out_.Write("\r\n"); });
  if (!takeBack_) return;
  ends_.push_back(out_.Size());
  const std::int64_t written = out_.Written();
  while (ends_.size() > 1 && ends_[1] <= written) ends_.pop_front();
}

void ResultSink::Flush() {
  TakingBackOnFailure([&] { out_.Flush(); });
}

void ResultSink::AbandonLine() {
  if (!inLine_) return;
  inLine_ = false;
  out_.CutBack(lineStart_);
}

// A write failed part of the way: the file may end inside a line. It is cut back to the last line
// end that reached it, and what is still buffered goes too.
void ResultSink::CutBackToWholeLines() noexcept {
  const std::int64_t written = out_.Written();
  while (ends_.size() > 1 && ends_.back() > written) ends_.pop_back();
  inLine_ = false;
  try {
    out_.CutBack(ends_.back());
  } catch (const IoError&) {
    // The write's own failure is the one to report.
  }
}

}  // namespace lumvex
