#include "ui/qt/CommandLineFiles.h"

#include <QFileInfo>

namespace lumvex {

QStringList CommandLineFiles(const QStringList& arguments) {
  QStringList files;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (arguments[i].isEmpty()) continue;
    files << QFileInfo(arguments[i]).absoluteFilePath();
  }
  return files;
}

}  // namespace lumvex
