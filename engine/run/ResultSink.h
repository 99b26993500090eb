#pragma once
// ResultSink: writes each matching line into an output file followed by CR LF, the line end of
// every result, whatever line ends the input files had. A line abandoned half-way is cut off the
// file again, so the file never ends in a partial line.

#include <cstdint>
#include <string_view>

#include "engine/run/OutputFile.h"
#include "engine/scan/MatchSink.h"

namespace lumvex {

class ResultSink : public MatchSink {
 public:
  explicit ResultSink(OutputFile& out) : out_(out) {}

  void Write(std::string_view bytes) override {
    if (!inLine_) {
      lineStart_ = out_.Size();
      inLine_ = true;
    }
    out_.Write(bytes);
  }
  void EndLine() override {
    inLine_ = false;
    out_.Write("\r\n");
  }
  void AbandonLine() override {
    if (!inLine_) return;
    inLine_ = false;
    out_.CutBack(lineStart_);
  }

 private:
  OutputFile& out_;
  bool inLine_ = false;
  std::int64_t lineStart_ = 0;
};

}  // namespace lumvex
