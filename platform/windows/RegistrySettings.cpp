/*
 * Keeps UTF-8 settings as UTF-16 string values in the registry. Load asks for a value's size and
 * then for its text; Save opens or creates the key and writes the text with its terminating null,
 * which Load takes off again.
 */
#include "platform/windows/RegistrySettings.h"

#include <windows.h>

#include <memory>
#include <type_traits>

#include "platform/windows/WideText.h"

namespace lumvex {

namespace {

struct KeyCloser {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
using UniqueKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

}  // namespace

std::optional<std::string> RegistrySettings::Load(const std::string& name) const {
  const std::wstring value = WideText::FromUtf8(name);
  DWORD bytes = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, key_.c_str(), value.c_str(), RRF_RT_REG_SZ, nullptr, nullptr,
                   &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // One unit more than reported: "blue" takes 10 bytes with its null, so the buffer gets 6 units.
  // If the value outgrows the buffer between the two calls, the second fails and Load answers
  // none.
  std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_CURRENT_USER, key_.c_str(), value.c_str(), RRF_RT_REG_SZ, nullptr,
                   text.data(), &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // The size counts the terminating null.
  text.resize(bytes / sizeof(wchar_t) > 0 ? bytes / sizeof(wchar_t) - 1 : 0);
  return WideText::ToUtf8(text);
}

bool RegistrySettings::Save(const std::string& name, const std::string& value) const {
  HKEY opened = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_SET_VALUE, nullptr, &opened, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const UniqueKey key(opened);
  const std::wstring text = WideText::FromUtf8(value);
  // The size is in bytes and includes the null, so an empty value is stored as 2 bytes and loads
  // as an empty string, not as none.
  return RegSetValueExW(key.get(), WideText::FromUtf8(name).c_str(), 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

}  // namespace lumvex
