#pragma once
// CommandLineFiles: the files named when the program is started (`lumvex FILE...`, which is how
// a file manager's "Open with" starts it), as the full paths the window chooses at start.

#include <QStringList>

namespace lumvex {

// Every argument after the program's name is a file or folder; relative ones are taken from the
// current folder. Empty arguments are left out.
QStringList CommandLineFiles(const QStringList& arguments);

}  // namespace lumvex
