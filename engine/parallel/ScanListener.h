#pragma once
// ScanListener: what a parallel scan tells its caller. Every call comes on the thread that
// started the scan (the one that owns the window), in the order of the output: an entry's
// events come after the lines of the entries before it were written.

#include <cstddef>
#include <cstdint>
#include <exception>

namespace lumvex {

class ScanListener {
 public:
  virtual ~ScanListener() = default;

  // The entry's lines are next in the output (not called for an entry stepped over).
  virtual void EntryStarted(std::size_t index) = 0;
  // Every line of the entry was written; `matches` is their number.
  virtual void EntryFinished(std::size_t index, std::int64_t matches) = 0;
  // The entry could not be opened or read after `matches` of its lines were written. Throwing
  // (the error or another) ends the scan; returning goes on with the next entry.
  virtual void EntryFailed(std::size_t index, std::int64_t matches, std::exception_ptr error) = 0;
  // Called before the first read and then at least every pump interval with the entry being
  // written and the bytes of it done; false stops the scan.
  virtual bool KeepGoing(std::size_t index, std::int64_t scanned) = 0;
};

}  // namespace lumvex
