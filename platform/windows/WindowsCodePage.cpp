/*
 * Turns the name of a code page into its number, and the number into a CodePage whose tables
 * Windows fills. Number normalises the name, has Spelled work out a number and keeps it only if
 * IsValidCodePage accepts it. Open builds on Number, refuses pages with characters longer than two
 * bytes, and passes a MultiByteDecoder to CodePage::FromDecoder. SystemName only picks a name;
 * whether it can be used shows when it reaches Number or Open.
 */
#include "platform/windows/WindowsCodePage.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string_view>

#include "engine/text/UnsuitableCodePage.h"
#include "platform/windows/MultiByteDecoder.h"
#include "platform/windows/WideText.h"

namespace lumvex {

namespace {

struct Alias {
  std::string_view name;  // upper case, without "-" and "_"
  unsigned number;
};

// The usual names of the code pages records come in; any other is given as CPnnnn or nnnn.
constexpr Alias kAliases[] = {
    {"GBK", 936},       {"GB2312", 936},      {"EUCCN", 936},    {"BIG5", 950},
    {"BIG5HKSCS", 950}, {"SHIFTJIS", 932},    {"SJIS", 932},     {"EUCKR", 949},
    {"UHC", 949},       {"KSC56011987", 949}, {"LATIN1", 28591}, {"KOI8R", 20866},
    {"KOI8U", 21866},   {"TIS620", 874},      {"ASCII", 20127},  {"USASCII", 20127},
};

// Aliases and prefixes are compared in this form: "Shift_JIS" becomes "SHIFTJIS", "iso-8859-15"
// becomes "ISO885915".
std::string Normalised(const std::string& name) {
  std::string out;
  for (const char c : name) {
    // The cast keeps bytes above 127 from reaching toupper as negative values, which is undefined
    // behaviour.
    if (c == '-' || c == '_') continue;
    out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return out;
}

std::optional<unsigned> Digits(std::string_view text) {
  // Five digits give at most 99999, so the sum below cannot overflow.
  if (text.empty() || text.size() > 5) return std::nullopt;
  unsigned number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<unsigned>(c - '0');
  }
  return number;
}

std::optional<unsigned> Spelled(const std::string& name) {
  for (const Alias& alias : kAliases) {
    if (alias.name == name) return alias.number;
  }
  for (const std::string_view prefix : {"WINDOWS", "CP", "MS", "IBM"}) {
    // The first matching prefix decides: "WINDOWS1252" gives 1252, while "CPX" gives none and is
    // not tried further.
    if (name.starts_with(prefix)) return Digits(std::string_view(name).substr(prefix.size()));
  }
  // ISO-8859-n is code page 28590 + n.
  if (name.starts_with("ISO8859")) {
    const std::optional<unsigned> part = Digits(std::string_view(name).substr(7));
    // "ISO885915" leaves "15" and gives 28605.
    if (part && *part >= 1 && *part <= 15) return 28590 + *part;
    return std::nullopt;
  }
  return Digits(name);
}

}  // namespace

std::optional<unsigned> WindowsCodePage::Number(const std::string& name) {
  const std::optional<unsigned> number = Spelled(Normalised(name));
  if (!number || !IsValidCodePage(*number)) return std::nullopt;
  return number;
}

CodePage WindowsCodePage::Open(const std::string& name) {
  const std::optional<unsigned> number = Number(name);
  if (!number) throw std::invalid_argument("Unknown code page: " + name);
  CPINFOEXW info{};
  if (!GetCPInfoExW(*number, 0, &info) || info.MaxCharSize > 2) {
    throw std::invalid_argument("Not a single- or double-byte code page: " + name);
  }
  try {
    return CodePage::FromDecoder("CP" + std::to_string(*number), MultiByteDecoder(*number));
  } catch (const UnsuitableCodePage&) {
    throw UnsuitableCodePage(name);  // named as the user wrote it
  }
}

std::string WindowsCodePage::SystemName() {
  wchar_t value[64];
  const DWORD length = GetEnvironmentVariableW(L"LUMVEX_ENCODING", value, 64);
  // The length is 0 for an unset or empty variable, and the size needed when the value does not
  // fit, so a value of 64 characters or more is passed over for the ANSI code page.
  if (length > 0 && length < 64) return WideText::ToUtf8(std::wstring_view(value, length));
  const UINT ansi = GetACP();
  return "CP" + std::to_string(ansi == CP_UTF8 ? 1252 : ansi);
}

}  // namespace lumvex
