#pragma once
// CommandLineFiles: the files named when the program is started (`lumvex FILE...`, which is how
// a file manager's "Open with" starts it), as the full paths the window chooses at start. The
// arguments stay the bytes they are: a name that is no UTF-8 still names its file.

#include <string>
#include <vector>

namespace lumvex {

// Every argument after the program's name is a file or folder; relative ones are taken from the
// current folder ("." and ".." resolved by name). Empty arguments are left out.
std::vector<std::string> CommandLineFiles(const std::vector<std::string>& arguments);

}  // namespace lumvex
