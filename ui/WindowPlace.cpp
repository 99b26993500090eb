#include "ui/WindowPlace.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace lumvex {

namespace {

// A window counts as reachable when this much of its top edge, the title bar the user drags it
// by, lies on one screen.
constexpr int kGripWidth = 64;
constexpr int kGripHeight = 24;
constexpr std::string_view kMaximized = "maximized";

std::vector<std::string_view> Fields(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    fields.push_back(text.substr(start, comma - start));
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

std::optional<int> Number(std::string_view field) {
  int value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (error != std::errc() || end != field.data() + field.size() || field.empty()) {
    return std::nullopt;
  }
  return value;
}

// The overlap of two spans on one axis, 0 when they do not meet.
int Overlap(int start, int length, int otherStart, int otherLength) {
  const long long from = std::max<long long>(start, otherStart);
  const long long to = std::min<long long>(static_cast<long long>(start) + length,
                                           static_cast<long long>(otherStart) + otherLength);
  return to > from ? static_cast<int>(to - from) : 0;
}

bool GripOn(const LayoutRect& window, const LayoutRect& screen) {
  const int gripHeight = std::min(window.height, kGripHeight);
  return Overlap(window.x, window.width, screen.x, screen.width) >=
             std::min(window.width, kGripWidth) &&
         Overlap(window.y, gripHeight, screen.y, screen.height) >= gripHeight;
}

// Made no bigger than the screen; an axis cut to the screen's length starts where it does.
void Shrink(int& start, int& length, int screenStart, int screenLength) {
  if (length <= screenLength) return;
  length = screenLength;
  start = screenStart;
}

}  // namespace

std::string WindowPlace::Text() const {
  std::string text;
  for (const int number : {rect.x, rect.y, rect.width, rect.height}) {
    if (!text.empty()) text += ',';
    text += std::to_string(number);
  }
  if (maximized) text.append(",").append(kMaximized);
  return text;
}

std::optional<WindowPlace> WindowPlace::Parse(std::string_view text) {
  const std::vector<std::string_view> fields = Fields(text);
  if (fields.size() != 4 && fields.size() != 5) return std::nullopt;
  int numbers[4] = {};
  for (int i = 0; i < 4; ++i) {
    const std::optional<int> number = Number(fields[static_cast<std::size_t>(i)]);
    if (!number) return std::nullopt;
    numbers[i] = *number;
  }
  if (numbers[2] <= 0 || numbers[3] <= 0) return std::nullopt;
  WindowPlace place{{numbers[0], numbers[1], numbers[2], numbers[3]}, false};
  if (fields.size() == 5) {
    if (fields[4] != kMaximized) return std::nullopt;
    place.maximized = true;
  }
  return place;
}

std::optional<WindowPlace> WindowPlace::FittedTo(std::span<const LayoutRect> screens) const {
  for (const LayoutRect& screen : screens) {
    if (!GripOn(rect, screen)) continue;
    WindowPlace fitted = *this;
    Shrink(fitted.rect.x, fitted.rect.width, screen.x, screen.width);
    Shrink(fitted.rect.y, fitted.rect.height, screen.y, screen.height);
    return fitted;
  }
  return std::nullopt;
}

}  // namespace lumvex
