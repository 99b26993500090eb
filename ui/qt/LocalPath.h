#pragma once
// LocalPath: the one place where a path coming from Qt (a dropped or chosen file's URL, a text)
// becomes what the program works with: the bytes the system names the file by. A Linux name is
// any bytes; unpacked from an archive made on a Chinese Windows it is often GBK, which no QString
// holds: QUrl::toLocalFile and QFile::decodeName turn such bytes into U+FFFD, and the file could
// not be found any more. A URL keeps them percent-encoded, so they are taken from there.

#include <QString>
#include <QUrl>
#include <string>

namespace lumvex {

class LocalPath {
 public:
  // The path of a local file's URL, its percent-encoded bytes decoded as bytes, not as text.
  static std::string FromUrl(const QUrl& url);
  // A path Qt spelt as text (it can only name files whose names are text).
  static std::string FromText(const QString& text);
};

}  // namespace lumvex
