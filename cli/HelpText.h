#pragma once
// HelpText: what `lumvex-search --help` prints, in the program's language.

#include <string>

namespace lumvex {

// `encodingHelp` describes --encoding: how this system names code pages and which applies by
// default; its lines after the first are indented to the description column (19 spaces).
std::string HelpText(const std::string& encodingHelp);

}  // namespace lumvex
