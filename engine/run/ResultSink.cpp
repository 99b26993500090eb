#include "engine/run/ResultSink.h"

#include "engine/scan/IoError.h"

namespace lumvex {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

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
  TakingBackOnFailure([&] { out_.Write(kLineEnd); });
  Ended(out_.Size());
}

std::string_view ResultSink::UnitEnd() const { return kLineEnd; }

void ResultSink::WriteUnits(const UnitRun& run) {
  const std::int64_t start = out_.Size();
  // The ends are known before the write, so a failure part of the way cuts back to the last of
  // them that reached the file.
  if (takeBack_) {
    for (const std::size_t end : run.ends) ends_.push_back(start + static_cast<std::int64_t>(end));
  }
  TakingBackOnFailure([&] { out_.Write(run.bytes); });
  Ended(out_.Size());
}

void ResultSink::Ended(std::int64_t end) {
  if (!takeBack_) return;
  if (ends_.back() != end) ends_.push_back(end);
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
