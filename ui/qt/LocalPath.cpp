/*
 * Stays in percent-encoded ASCII until the bytes are decoded, so toLatin1 loses nothing: "%C4%E3"
 * becomes the bytes C4 E3.
 */
#include "ui/qt/LocalPath.h"

#include <QByteArray>
#include <QFile>

namespace lumvex {

std::string LocalPath::FromUrl(const QUrl& url) {
  QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  // A file on another machine ("file://server/share/a.csv"), as QUrl::toLocalFile spells it.
  const QString host = url.host(QUrl::FullyEncoded);
  if (!host.isEmpty() && host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) != 0) {
    bytes.prepend(QByteArray("//") + host.toLatin1());
  }
  return bytes.toStdString();
}

std::string LocalPath::FromText(const QString& text) {
  return QFile::encodeName(text).toStdString();
}

}  // namespace lumvex
