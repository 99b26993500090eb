#pragma once
// GbkCodePage: while it lives, the window's legacy code page is GBK (LUMVEX_ENCODING), whatever
// the locale of the machine running the tests; the variable is put back as it was afterwards.
// Declared as a fixture's member, it is in place before the fixture's SetUp makes the window.

#include <QByteArray>
#include <QtGlobal>

namespace lumvex {

class GbkCodePage {
 public:
  GbkCodePage() : saved_(qgetenv("LUMVEX_ENCODING")) { qputenv("LUMVEX_ENCODING", "GBK"); }
  ~GbkCodePage() {
    if (saved_.isNull()) {
      qunsetenv("LUMVEX_ENCODING");
    } else {
      qputenv("LUMVEX_ENCODING", saved_);
    }
  }
  GbkCodePage(const GbkCodePage&) = delete;
  GbkCodePage& operator=(const GbkCodePage&) = delete;

 private:
  QByteArray saved_;
};

}  // namespace lumvex
