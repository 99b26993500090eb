#pragma once
// UserSettings: where the Qt window keeps what the user chose, from one run of the program to the
// next: QSettings' own place for Lumvex (~/.config/Lumvex/Lumvex.conf on Linux), or an INI file
// named by the caller, so that tests and benchmarks never read or change the user's settings.

#include <QString>
#include <memory>
#include <optional>
#include <string>

class QSettings;

namespace lumvex {

class UserSettings {
 public:
  // `file` unset: the user's own settings.
  explicit UserSettings(const std::optional<QString>& file = std::nullopt);
  ~UserSettings();
  UserSettings(const UserSettings&) = delete;
  UserSettings& operator=(const UserSettings&) = delete;

  // The value saved under `name` (UTF-8), none when there is none.
  std::optional<std::string> Load(const std::string& name) const;
  // Saves at once, so a program ended without closing its window keeps it too.
  void Save(const std::string& name, const std::string& value);

 private:
  std::unique_ptr<QSettings> settings_;
};

}  // namespace lumvex
