#pragma once
// HeldResultFile: opens a result file so that this run alone writes to it. The file is held with
// an exclusive advisory lock (flock) from opening to closing, so two programs that start a run in
// the same second never share one file: the second learns that the file is held and takes
// another name. Nor does a run append to a file another program has written and let go of: only
// to one this program left there itself (`own`). The file is never opened through a symbolic
// link, nor when it is anything but a regular file, so a link planted at the next second's name
// cannot redirect the lines.

#include <memory>
#include <string>

#include "platform/common/OwnResultFiles.h"
#include "platform/posix/AppendingFile.h"

namespace lumvex {

// Creates the file when missing and opens it for appending, locked. nullptr when another process
// holds it or wrote what it holds. The file as this run leaves it is recorded in `own` when it is
// closed. Throws IoError naming the path when it cannot be opened, is a symbolic link (even a
// dangling one, which would otherwise create its target) or is not a regular file.
std::unique_ptr<AppendingFile> OpenHeldResultFile(const std::string& path,
                                                  std::shared_ptr<OwnResultFiles> own);

}  // namespace lumvex
