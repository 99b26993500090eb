/*
 * Turns the number text of a cell into the text Excel displays, appending to the caller's string.
 * AppendCellNumber trims the text and copies it when it already has its General form; otherwise it
 * parses it and tries the date route if the style asks for one. A serial the date route refuses
 * falls back to AppendGeneralNumber, which chooses between integer, fixed and scientific notation.
 */
#include "engine/workbook/ExcelNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace lumvex {

namespace {

constexpr int kDigits = 15;
constexpr double kLastSerial = 2958466.0;  // 10000-01-01 in the 1900 system

void AppendInteger(std::int64_t value, std::string& out) {
  char buffer[24];
  out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// The value must be 0 to 99; a larger one would give a character that is not a digit.
void AppendTwoDigits(long value, std::string& out) {
  out += static_cast<char>('0' + value / 10);
  out += static_cast<char>('0' + value % 10);
}

// The civil date of a day counted from 1970-01-01 (H. Hinnant's algorithm).
void AppendCivilDate(std::int64_t days, std::string& out) {
  // Moves day 0 to 0000-03-01. With years starting in March the leap day comes last, so month
  // lengths follow one formula. Day 0 of 1970 becomes 719468: era 4, year of era 369, day of year
  // 306, mp 10, hence January 1 of 369 + 1600 + 1 = 1970.
  days += 719468;
  // An era is 400 years, or 146097 days; the adjustment makes the division round down for negative
  // days too.
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t mp = (5 * dayOfYear + 2) / 153;
  const std::int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  AppendInteger(year, out);
  out += '-';
  AppendTwoDigits(static_cast<long>(month), out);
  out += '-';
  AppendTwoDigits(static_cast<long>(day), out);
}

// Days from 1970-01-01 to the day before the 1900 system's serial 1, and to the 1904 system's
// serial 0.
constexpr std::int64_t k1900DayZero = -25568;  // 1899-12-31
constexpr std::int64_t k1904DayZero = -24107;  // 1904-01-01

void AppendDate(std::int64_t serial, bool date1904, std::string& out) {
  if (date1904) return AppendCivilDate(k1904DayZero + serial, out);
  if (serial == 0) return out.append("1900-01-00"), void();
  if (serial == 60) return out.append("1900-02-29"), void();
  // Serial 60 is a day the calendar lacks, so later serials are one ahead: 61 gives day -25508,
  // which is 1900-03-01.
  AppendCivilDate(k1900DayZero + serial - (serial > 60 ? 1 : 0), out);
}

void AppendTime(std::int64_t seconds, std::string& out) {
  AppendTwoDigits(static_cast<long>(seconds / 3600), out);
  out += ':';
  AppendTwoDigits(static_cast<long>(seconds / 60 % 60), out);
  out += ':';
  AppendTwoDigits(static_cast<long>(seconds % 60), out);
}

// `digits` (no trailing zeros) times 10^exponent, as d.ddd × 10^exponent says, in fixed form.
void AppendFixed(std::string_view digits, int exponent, std::string& out) {
  // Digits "12" with exponent -3 give "0.0012": two zeros, then the digits.
  if (exponent < 0) {
    out.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
    return;
  }
  // The number of digits before the point: with exponent 2, "12345" becomes "123.45" and "12" is
  // padded to "120".
  const auto whole = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= whole) {
    out.append(digits).append(whole - digits.size(), '0');
    return;
  }
  out.append(digits.substr(0, whole)).append(".").append(digits.substr(whole));
}

void AppendScientific(std::string_view digits, int exponent, std::string& out) {
  out += digits[0];
  if (digits.size() > 1) out.append(".").append(digits.substr(1));
  out += exponent < 0 ? "E-" : "E+";
  const int magnitude = std::abs(exponent);
  // The exponent has at least two digits, and a third only from 100 up, as in 1E+100.
  if (magnitude >= 100) out += static_cast<char>('0' + magnitude / 100);
  AppendTwoDigits(magnitude % 100, out);
}

// Whether General shows the number as it is written: plain decimal notation, no leading or
// trailing zeros, at most 15 significant digits, not below 10^-4. Most numbers in a sheet are
// written so, and are then copied without being parsed and formatted again.
bool IsShownAsWritten(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  auto digits = [](std::string_view part) {
    return std::ranges::all_of(part, [](char c) { return c >= '0' && c <= '9'; });
  };
  if (whole.empty() || !digits(whole) || !digits(fraction)) return false;
  if (point != std::string_view::npos && (fraction.empty() || fraction.back() == '0')) return false;
  // Rejects "007", and numbers of more than 15 digits, which need rounding.
  if (whole != "0") return whole[0] != '0' && whole.size() + fraction.size() <= kDigits;
  if (fraction.empty()) return !negative;  // "0", but not "-0"
  const std::size_t zeros = fraction.find_first_not_of('0');
  // Three zeros is the limit because 0.0001 is 10^-4; 0.00001 has four and must become 1E-05. The
  // search finds a digit, since the fraction is not empty and does not end in 0.
  return zeros <= 3 && fraction.size() - zeros <= kDigits;
}

}  // namespace

void AppendGeneralNumber(double value, std::string& out) {
  if (!std::isfinite(value)) return out.append("#NUM!"), void();
  if (value == 0) return out.append("0"), void();
  // Below 10^15 a whole double converts to the integer exactly.
  if (std::abs(value) < 1e15 && value == std::trunc(value))
    return AppendInteger(static_cast<std::int64_t>(value), out);
  // d.dddddddddddddde±XX: the 15 significant digits and the exponent.
  char buffer[40];
  // Rounding comes before the exponent is read, so a carry can change the notation:
  // 999999999999999.875 rounds to 1.00000000000000e+15 and is shown as 1E+15.
  const char* end = std::to_chars(buffer, buffer + sizeof buffer, value,
                                  std::chars_format::scientific, kDigits - 1)
                        .ptr;
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  if (text.front() == '-') {
    out += '-';
    text.remove_prefix(1);
  }
  const std::size_t e = text.find('e');
  int exponent = 0;
  // from_chars takes a minus sign but not a plus, so only the plus is skipped.
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                  exponent);
  std::string digits;
  digits += text[0];
  digits.append(text.substr(2, e - 2));
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  if (exponent >= -4 && exponent < kDigits) {
    AppendFixed(digits, exponent, out);
  } else {
    AppendScientific(digits, exponent, out);
  }
}

bool AppendDateTime(double value, DateKind kind, bool date1904, std::string& out) {
  // Written as a negation so that NaN fails as well. Nothing has been appended yet, which lets the
  // caller fall back to General. The 1904 system starts 1462 serials later, so its limit is lower
  // by that much.
  if (!(value >= 0 && value < kLastSerial - (date1904 ? 1462 : 0))) return false;
  auto days = static_cast<std::int64_t>(std::floor(value));
  auto seconds =
      static_cast<std::int64_t>(std::llround((value - static_cast<double>(days)) * 86400));
  // Rounding can reach a full day: 1.999999 leaves 86399.91 seconds, rounded to 86400, and becomes
  // day 2 at 00:00:00 instead of 24:00:00.
  if (seconds >= 86400) {
    ++days;
    seconds -= 86400;
  }
  if (kind != DateKind::kTime) AppendDate(days, date1904, out);
  if (kind == DateKind::kDateTime) out += ' ';
  // Whole days are not carried into the hours: 1.5 as a time is 12:00:00.
  if (kind != DateKind::kDate) AppendTime(seconds, out);
  return true;
}

void AppendCellNumber(std::string_view written, DateKind kind, bool date1904, std::string& out) {
  while (!written.empty() && written.front() == ' ') written.remove_prefix(1);
  while (!written.empty() && written.back() == ' ') written.remove_suffix(1);
  // from_chars would refuse a leading plus.
  if (!written.empty() && written.front() == '+') written.remove_prefix(1);
  if (kind == DateKind::kNone && IsShownAsWritten(written)) return out.append(written), void();
  double value = 0;
  const auto [end, error] = std::from_chars(written.data(), written.data() + written.size(), value);
  // The whole text must parse. Trailing characters or a value out of double's range leave the
  // trimmed text as the result.
  if (written.empty() || error != std::errc() || end != written.data() + written.size())
    return out.append(written), void();
  // A negative serial such as -1 in a date style is therefore shown as "-1".
  if (kind != DateKind::kNone && AppendDateTime(value, kind, date1904, out)) return;
  AppendGeneralNumber(value, out);
}

}  // namespace lumvex
