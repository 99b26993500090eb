#include "engine/parallel/PieceOutput.h"

namespace lumvex {

void PieceOutput::Clear() {
  out.clear();  // keeps the buffer reserved for the piece's capacity
  units.clear();
  open = UnitStart();
  lineOpen = false;
  next = 0;
  lines = 0;
  found.Clear();
}

}  // namespace lumvex
