#pragma once
// HelpText: what `lumvex-search --help` prints.

#include <string>

namespace lumvex {

// `codePage` is the legacy code page that applies without --encoding, shown as the default.
std::string HelpText(const std::string& codePage);

}  // namespace lumvex
