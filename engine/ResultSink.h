#pragma once
// ResultSink: writes each matching line into an output file followed by CR LF, the line end of
// every result, whatever line ends the input files had.

#include <string_view>

#include "engine/MatchSink.h"
#include "engine/OutputFile.h"

namespace lumvex {

class ResultSink : public MatchSink {
 public:
  explicit ResultSink(OutputFile& out) : out_(out) {}

  void Write(std::string_view bytes) override { out_.Write(bytes); }
  void EndLine() override { out_.Write("\r\n"); }

 private:
  OutputFile& out_;
};

}  // namespace lumvex
