#pragma once
// RegistrySettings: where the Windows window keeps what the user chose, from one run of the
// program to the next: string values under a key of HKEY_CURRENT_USER (Software\Lumvex), the
// user's own part of the registry, which needs no rights beyond the user's. Tests name a key of
// their own, so they never read or change the user's settings.

#include <optional>
#include <string>
#include <utility>

namespace lumvex {

class RegistrySettings {
 public:
  static constexpr const wchar_t* kKey = L"Software\\Lumvex";

  // `key`: below HKEY_CURRENT_USER.
  explicit RegistrySettings(std::wstring key = kKey) : key_(std::move(key)) {}

  // The string value `name` (UTF-8), none when the key or the value is missing or no string.
  std::optional<std::string> Load(const std::string& name) const;
  // Creates the key when needed. A value that cannot be saved is not worth stopping the window
  // for: the choice then lasts until the window closes. False in that case.
  bool Save(const std::string& name, const std::string& value) const;

 private:
  std::wstring key_;
};

}  // namespace lumvex
