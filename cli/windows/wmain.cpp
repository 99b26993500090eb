// lumvex-search on Windows: the arguments arrive as UTF-16 and are handed on in UTF-8, so a
// Chinese keyword or file name is intact whatever the console's code page.

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/SearchTool.h"
#include "cli/windows/WindowsToolEnvironment.h"
#include "platform/windows/WideText.h"

int wmain(int argc, wchar_t** argv) {
  // The help goes through the C library: no LF to CR LF translation there either.
  _setmode(_fileno(stdout), _O_BINARY);
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(lumvex::WideText::ToUtf8(argv[i]));
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  lumvex::WindowsToolEnvironment environment;
  return lumvex::RunSearchTool(argc, pointers.data(), environment);
}
