#include "cli/HelpText.h"

namespace lumvex {

std::string HelpText(const std::string& encodingHelp) {
  return R"(Usage: lumvex-search [--encoding NAME] [-j N] KEYWORD [FILE...]
Search each FILE for the lines that contain KEYWORD and write those lines to standard output byte
for byte, each followed by CR LF, in the order of the files and of the lines in them: exactly the
bytes the Lumvex window writes into its result file. With no FILE, or where FILE is -, read
standard input. FIFOs, devices and files whose size their directory entry does not know (/proc,
/sys) are read to their end.

Lines end at CR LF, at a lone LF or at a lone CR; empty lines are skipped, a NUL byte inside a line
becomes a space. A line that is valid UTF-8 is read as UTF-8, any other line in the legacy code
page; it matches when its text contains KEYWORD (exact, case-sensitive). KEYWORD is UTF-8; spaces
and control characters at its start and end are ignored.

A FILE that begins with a UTF-16 byte order mark (FF FE little-endian, FE FF big-endian), as
spreadsheet programs save "Unicode text", is read as UTF-16 after the mark: the same line rules in
UTF-16 code units, an unpaired surrogate or an odd last byte read as U+FFFD, and its matching lines
are written as UTF-8 (each followed by CR LF like every other line).

Options:
  --encoding NAME  )" +
         encodingHelp + R"(
  -j N             search with N workers at once (1 to 256); without it, one per processor core.
                   Several files are shared out among them and a big file is cut into pieces;
                   the output is the same as with -j 1, which searches on one thread alone.
  --help           show this help and exit.
  --               end of options, before KEYWORD (for one that begins with '-') or after it
                   (for a FILE that does).

Exit status: 0 when a line matched, 1 when none did, 2 when an error occurred. A file that cannot
be read is reported on standard error and the other files are still searched (status 2). An
unknown option or code page, a blank keyword or a missing file name is status 2 with no search.
A closed output pipe ends the search quietly with status 2.
)";
}

}  // namespace lumvex
