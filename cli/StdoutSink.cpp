/*
 * Passes result lines through lines_ into file_, turning an IoError on the way into an
 * OutputError; inLine_ carries the open-line state from Write and EndLine to AbandonLine.
 */
#include "cli/StdoutSink.h"

#include "cli/OutputError.h"
#include "engine/scan/IoError.h"

namespace lumvex {

template <typename Action>
void StdoutSink::AsOutputError(Action action) {
  try {
    action();
  } catch (const IoError& e) {
    throw OutputError(e, isBrokenPipe_(e.code()));
  }
}

void StdoutSink::Write(std::string_view bytes) {
  inLine_ = true;
  AsOutputError([&] { lines_.Write(bytes); });
}

void StdoutSink::EndLine() {
  // Cleared before the write, so a failed line end is not tried again by AbandonLine.
  inLine_ = false;
  AsOutputError([&] { lines_.EndLine(); });
}

void StdoutSink::WriteUnits(const UnitRun& run) {
  AsOutputError([&] { lines_.WriteUnits(run); });
}

void StdoutSink::AbandonLine() {
  // With no line open, ending one would add an empty record.
  if (inLine_) EndLine();
}

void StdoutSink::Flush() {
  AsOutputError([&] { file_->Flush(); });
}

void StdoutSink::Close() {
  AsOutputError([&] { file_->Close(); });
}

}  // namespace lumvex
