/*
 * Turns a clock reading into fixed-width, zero-padded text; the file stamp joins its time with
 * hyphens because Windows file names cannot hold a colon.
 */
#include "engine/run/LocalTime.h"

#include <cstdio>

namespace lumvex {

std::string FormatFileStamp(const LocalTime& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d-%02d-%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

std::string FormatLogPrefix(const LocalTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "[%02d:%02d:%02d]: ", t.hour, t.minute, t.second);
  return text;
}

}  // namespace lumvex
