/*
 * Runs Python and LibreOffice through the shell and returns what they print or save as text, while
 * JsonRow builds the matching expected text in the process itself. A command is put together as
 * one string, with Quoted guarding its arguments, and Output collects what it writes.
 */
#include "tests/engine/workbook_out/WorkbookReadBack.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace lumvex::test {

namespace {

// Single quotes keep the shell from expanding anything; a quote inside closes the string, adds an
// escaped quote and opens it again, so it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string quoted(1, '\'');
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted.push_back(c);
    }
  }
  quoted.push_back('\'');
  return quoted;
}

// The exit status is not looked at: a failing command shows only in its text, which is why the
// script's callers add 2>&1. The pointer closes the pipe on a throw as well.
std::string Output(const std::string& command) {
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) throw std::runtime_error("cannot run " + command);
  std::string output;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) output.append(buffer, n);
  return output;
}

std::string Python() { return Quoted(LUMVEX_PYTHON3); }

std::string Script() {
  std::string script = Python();
  script += ' ';
  script += Quoted(LUMVEX_WORKBOOK_ROWS);
  return script;
}

}  // namespace

bool OpenpyxlPresent() {
  return std::system((Python() + " -c 'import openpyxl' >/dev/null 2>&1").c_str()) == 0;
}

std::string DumpWorkbook(const std::string& path) {
  return Output(Script() + " dump " + Quoted(path) + " 2>&1");
}

// One run of the script takes all the paths, and each line it prints becomes a verdict. Error
// output is merged in, so the count matches the paths only if the script prints one line a file.
std::vector<std::string> PrefixVerdicts(const std::string& expectedPath,
                                        const std::vector<std::string>& paths) {
  std::string command = Script() + " prefix " + Quoted(expectedPath);
  for (const std::string& path : paths) {
    command += ' ';
    command += Quoted(path);
  }
  std::istringstream lines(Output(command + " 2>&1"));
  std::vector<std::string> verdicts;
  for (std::string line; std::getline(lines, line);) verdicts.push_back(line);
  return verdicts;
}

bool LibreOfficePresent() { return std::system("command -v soffice >/dev/null 2>&1") == 0; }

std::string LibreOfficeCsv(const std::string& path, const std::string& folder) {
  std::string command = "soffice -env:UserInstallation=file://";
  command += folder;
  command +=
      "/profile --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir ";
  command += Quoted(folder);
  command += ' ';
  command += Quoted(path);
  command += " >/dev/null 2>&1";
  // The failure comes back as text, so a comparison fails and shows it.
  if (std::system(command.c_str()) != 0) return "(soffice failed)";
  // The CSV is looked for under the workbook's base name: a/escapes.xlsx gives escapes.csv in the
  // folder. Without a slash, rfind's npos plus one wraps to 0 and the whole path is the name.
  const std::string name = path.substr(path.rfind('/') + 1);
  std::string csv = folder;
  csv += '/';
  csv += name.substr(0, name.rfind('.'));
  csv += ".csv";
  return Output("cat " + Quoted(csv));
}

// A missing value becomes null and an empty string "", so the two stay distinct: "a" and no value
// give ["a", null].
std::string JsonRow(const CellValues& values) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string json = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) json += ", ";
    if (!values[i]) {
      json += "null";
      continue;
    }
    json.push_back('"');
    for (const char c : *values[i]) {
      switch (c) {
        case '"':
          json += "\\\"";
          break;
        case '\\':
          json += "\\\\";
          break;
        case '\n':
          json += "\\n";
          break;
        case '\r':
          json += "\\r";
          break;
        case '\t':
          json += "\\t";
          break;
        default:
          if (static_cast<unsigned char>(c) < 0x20) {
            json += "\\u00";
            json.push_back(kHex[(c >> 4) & 0xF]);
            json.push_back(kHex[c & 0xF]);
          } else {
            json.push_back(c);
          }
      }
    }
    json.push_back('"');
  }
  return json + "]";
}

}  // namespace lumvex::test
