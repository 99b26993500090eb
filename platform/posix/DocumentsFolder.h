#pragma once
// DocumentsFolder: the user's documents folder, where results go when the program's own folder
// cannot be written (installed under /usr/local/bin, on a read-only medium).

#include <string>

namespace lumvex {

// What `xdg-user-dir DOCUMENTS` names when that is an existing folder (it answers the home folder
// when none is set up), else the home folder ($HOME, else the password database's entry); ends
// in "/". Throws IoError when there is no home folder at all.
std::string DocumentsFolder();

}  // namespace lumvex
