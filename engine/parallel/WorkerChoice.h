#pragma once
// WorkerChoice: how many workers a search starts, from the most it may start (the processors it
// may run on, or the count asked for) and the sizes of the files it is given. Threads pay off only
// for work that can be shared out: a file big enough to be cut into pieces, or several files
// holding together at least as much as one such file. Many small files are shared out whole, one
// at a time through the queue's lock, where each costs mostly its opening; past a few workers they
// wait on that lock more than they search, so their count is held to what the queue can feed.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/parallel/PieceQueue.h"

namespace lumvex {

class WorkerChoice {
 public:
  // `sizes`: one per file, none where the size is not known (a file whose directory entry was
  // not looked at): it may be cut into any number of pieces, so then `most` are started. At
  // least one.
  static unsigned For(unsigned most, const std::vector<std::optional<std::int64_t>>& sizes,
                      const PieceOptions& pieces);
};

}  // namespace lumvex
