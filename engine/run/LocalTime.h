#pragma once
// LocalTime: a reading of the local wall clock, and the two formats the program shows it in.

#include <string>

namespace lumvex {

struct LocalTime {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  int hour = 0;   // 0..23
  int minute = 0;
  int second = 0;
};

// "yyyy-mm-dd hh-nn-ss", the name of a result file: "2012-08-21 14-03-27".
std::string FormatFileStamp(const LocalTime& t);

// "[hh:nn:ss]: ", the prefix of a log line: "[14:03:27]: ".
std::string FormatLogPrefix(const LocalTime& t);

}  // namespace lumvex
