#pragma once
// UnmatchedNote: what a search with a keyword list says at its end about the keywords no written
// line holds: how many of the list's keywords found nothing, and the first of them by name. The
// window's log and lumvex-search's standard error say it in the same words.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/run/LegacyCodePageNote.h"

namespace lumvex {

// How many unmatched keywords the note names; the rest are counted (and, in the window, copied
// from the log's menu; on the command line, written to the --unmatched file).
inline constexpr std::size_t kUnmatchedNamed = 20;

// `keywords`: the list's size; `unmatched`: its keywords that found nothing, in the list's order.
std::string UnmatchedNote(std::size_t keywords, const std::vector<std::u16string>& unmatched,
                          NoteReader reader);

}  // namespace lumvex
