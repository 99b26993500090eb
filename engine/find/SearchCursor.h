#pragma once
// SearchCursor: what one thread's multi-string searches remember of the text between calls, so
// that the next search in the same text picks up where the last one stopped instead of starting
// over. A scanner finds a hit, tests the line around it (searching the rest of the line too) and
// searches on from the line's end; each of those calls would otherwise set the vector loop up
// again and redo the work of the chunk of text the hit was in; with 10,000 keywords, where a line
// in twenty matches, the cursor saves 7% of the search's time.
//
// The memory is trusted only while the cursor is open, and the text must not change from Open()
// to Close(). A closed cursor searches as if there were none. One cursor per thread; the searcher
// stays shared and read-only.

#include <cstdint>

namespace lumvex {

class SearchCursor {
 public:
  // One filter's last chunk: where its candidates are and which of them are left. Filled and read
  // by the vector loop (BucketScan).
  struct Memo {
    static constexpr int kMaxBlocks = 16;  // a chunk holds up to this many blocks of 64
    static constexpr int kTailBytes = 256;

    const void* owner = nullptr;    // the filter whose candidates these are; null: none kept
    const char* base = nullptr;     // the text position of offset 0
    const char* src = nullptr;      // where the probes read it: the text itself, or `tail`
    const char* covered = nullptr;  // every candidate in [base, covered) is in `offsets`
    const char* last = nullptr;     // the end of the text it was read with
    int count = 0;
    int next = 0;  // no candidate before this one is past where the last search ended
    std::uint16_t offsets[kMaxBlocks * 64 + 64];  // ascending, from base
    char tail[kTailBytes];                        // the text's last bytes padded with zeros
  };

  void Open() {
    open_ = true;
    long_.owner = short_.owner = nullptr;
  }
  void Close() { open_ = false; }

  // The memories of the two filters of a MultiLiteralSearcher; null while closed.
  Memo* Long() { return open_ ? &long_ : nullptr; }
  Memo* Short() { return open_ ? &short_ : nullptr; }

 private:
  bool open_ = false;
  Memo long_;
  Memo short_;
};

}  // namespace lumvex
