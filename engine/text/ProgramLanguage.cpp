/*
 * Holds the message language in one process-wide atomic that both functions share.
 */
#include "engine/text/ProgramLanguage.h"

#include <atomic>

namespace lumvex {

namespace {

std::atomic<Language> language{Language::kEnglish};

}  // namespace

// Relaxed order suffices because no other data is published through this value.
void SetProgramLanguage(Language value) { language.store(value, std::memory_order_relaxed); }

Language ProgramLanguage() { return language.load(std::memory_order_relaxed); }

}  // namespace lumvex
