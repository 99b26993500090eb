// Not a test: prints a workbook's records as the reader gives them, one per line, with the
// sheet's name and the row's number (workbook_dump FILE).

#include <cstdio>
#include <exception>

#include "engine/workbook/WorkbookReader.h"
#include "tests/engine/workbook/MemoryFile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: workbook_dump FILE\n");
    return 2;
  }
  try {
    lumvex::MemoryFile file = lumvex::MemoryFile::FromPath(argv[1]);
    lumvex::WorkbookReader reader(file, file.size());
    for (lumvex::WorkbookRecord record; reader.Next(record);)
      std::printf("%.*s!%lld: %.*s", static_cast<int>(record.sheet.size()), record.sheet.data(),
                  static_cast<long long>(record.row), static_cast<int>(record.text.size()),
                  record.text.data());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.what());
    return 1;
  }
  return 0;
}
