#pragma once
// TestCodePage: a legacy code page by name, built the way the program builds it on the system the
// tests run on: from iconv on Linux, from Windows' own conversion on Windows; and GBK, the page
// most suites read legacy text in, built once.

#include <string>

#include "engine/text/CodePage.h"
#ifdef _WIN32
#include "platform/windows/WindowsCodePage.h"
#endif

namespace lumvex::test {

inline CodePage TestCodePage(const std::string& name) {
#ifdef _WIN32
  return WindowsCodePage::Open(name);
#else
  return CodePage::Open(name);
#endif
}

inline const CodePage& GbkPage() {
  static const CodePage page = TestCodePage("GBK");
  return page;
}

}  // namespace lumvex::test
