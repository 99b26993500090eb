#include "platform/windows/WindowsPlatform.h"

#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>

#include "engine/scan/IoError.h"
#include "platform/common/FileIdentityLookup.h"
#include "platform/windows/UniqueHandle.h"
#include "platform/windows/WideText.h"
#include "platform/windows/WindowsAppendingFile.h"
#include "platform/windows/WindowsError.h"
#include "platform/windows/WindowsInputFile.h"

namespace lumvex {

namespace {

DWORD Attributes(const std::string& path) {
  return GetFileAttributesW(WideText::ForFileCall(path).c_str());
}

std::int64_t SizeOf(const WIN32_FILE_ATTRIBUTE_DATA& data) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 |
                                   data.nFileSizeLow);
}

bool IsDirectory(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The length of the part of `path` that is never created: "\\?\C:\", "\\?\UNC\server\share\".
std::size_t RootLength(const std::wstring& path) {
  std::size_t at = 4;  // after "\\?\"
  int separators = 1;  // "C:\"
  if (path.compare(4, 4, L"UNC\\") == 0) {
    at = 8;
    separators = 2;  // "server\share\"
  }
  for (; at < path.size() && separators > 0; ++at) {
    if (path[at] == L'\\') --separators;
  }
  return at;
}

// CreateDirectoryW for one level; an existing folder is fine, whatever the call said about it.
DWORD MakeOneLevel(const std::wstring& path) {
  if (CreateDirectoryW(path.c_str(), nullptr)) return 0;
  const DWORD error = GetLastError();
  return IsDirectory(path) ? 0 : error;
}

// The nearest folder of `path` or above it that exists; empty when none does, not even the root.
std::wstring NearestExistingFolder(std::wstring path) {
  if (!path.starts_with(L"\\\\?\\")) return {};
  const std::size_t root = RootLength(path);
  while (!IsDirectory(path)) {
    const std::size_t slash = path.rfind(L'\\');
    if (path.size() <= root || slash == std::wstring::npos) return {};
    path.resize(std::max(slash, root));
  }
  return path;
}

// A function of a system DLL that is loaded only when first needed, and then stays loaded; null
// when either cannot be found. shell32 and ole32 bring the window system with them (user32, gdi32
// and, under Wine, the fonts' configuration): linked in, they cost the command line, which never
// asks for the documents folder, a third of its start under Wine.
template <typename Function>
Function SystemFunction(const wchar_t* dll, const char* name) {
  const HMODULE module = LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The blocks of one scanner at most, and of all scanners together (past one block each).
constexpr std::size_t kLargestReadBlock = 1 << 20;
constexpr std::size_t kReadBlocksInAll = 4 << 20;

}  // namespace

WindowsPlatform::WindowsPlatform(NotepadLauncher editor) : editor_(std::move(editor)) {
  WindowsError::UseSystemText();
}

bool WindowsPlatform::DirectoryExists(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool WindowsPlatform::FolderWritable(const std::string& path) {
  const std::wstring full = WideText::ForFileCall(path);
  if (full.empty()) return false;
  std::wstring folder = NearestExistingFolder(full);
  if (folder.empty()) return false;
  if (folder.back() != L'\\') folder += L'\\';
  // A name of this process's own; the file is gone when its handle closes, also after a crash.
  const std::wstring probe = folder + L"lumvex-" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
  UniqueHandle file(CreateFileW(
      probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
      FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  return file.Valid();
}

std::string WindowsPlatform::DocumentsFolder() {
  using GetKnownFolderPath = HRESULT(WINAPI*)(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR*);
  using FreeTaskMemory = void(WINAPI*)(LPVOID);
  static const auto getPath =
      SystemFunction<GetKnownFolderPath>(L"shell32.dll", "SHGetKnownFolderPath");
  static const auto freeMemory = SystemFunction<FreeTaskMemory>(L"ole32.dll", "CoTaskMemFree");
  std::wstring path;
  PWSTR folder = nullptr;
  if (getPath != nullptr && freeMemory != nullptr) {
    const HRESULT result = getPath(FOLDERID_Documents, KF_FLAG_DEFAULT, nullptr, &folder);
    if (SUCCEEDED(result) && folder != nullptr) path = folder;
    freeMemory(folder);
  }
  if (path.empty()) throw IoError::ForPath(ERROR_PATH_NOT_FOUND, "Documents");
  if (path.back() != L'\\') path += L'\\';
  return WideText::ToUtf8(path);
}

void WindowsPlatform::CreateDirectories(const std::string& path) {
  const std::wstring full = WideText::ForFileCall(path);
  if (full.empty()) throw IoError::ForPath(ERROR_PATH_NOT_FOUND, path);
  // Every prefix ending before a "\" below the root is a parent; then the folder itself.
  for (std::size_t slash = full.find(L'\\', RootLength(full)); slash != std::wstring::npos;
       slash = full.find(L'\\', slash + 1)) {
    const DWORD error = MakeOneLevel(full.substr(0, slash));
    if (error != 0) throw IoError::ForPath(static_cast<int>(error), path);
  }
  if (full.back() == L'\\') return;
  const DWORD error = MakeOneLevel(full);
  if (error != 0) throw IoError::ForPath(static_cast<int>(error), path);
}

bool WindowsPlatform::FileExists(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::int64_t WindowsPlatform::FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(WideText::ForFileCall(path).c_str(), GetFileExInfoStandard, &data)) {
    return 0;
  }
  return SizeOf(data);
}

// One call where FileExists and FileSize make two: under Wine each is a round trip to its server.
Platform::FileEntry WindowsPlatform::LookUp(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(WideText::ForFileCall(path).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return {};
  }
  return {true, SizeOf(data)};
}

std::optional<FileIdentity> WindowsPlatform::RegularFileIdentity(const std::string& path) {
  return FileIdentityLookup::OfPath(path);
}

std::unique_ptr<InputFile> WindowsPlatform::OpenForReading(const std::string& path) {
  return std::make_unique<WindowsInputFile>(path);
}

// Written behind, so a search that finds a lot goes on while the system copies its lines.
std::unique_ptr<OutputFile> WindowsPlatform::OpenForAppending(const std::string& path) {
  std::unique_ptr<WindowsAppendingFile> file = WindowsAppendingFile::OpenHeld(path, ownResults_);
  if (file) file->WriteBehind();
  return file;
}

bool WindowsPlatform::RemoveFile(const std::string& path) {
  return DeleteFileW(WideText::ForFileCall(path).c_str()) != 0;
}

LocalTime WindowsPlatform::Now() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return LocalTime{local.wYear, local.wMonth,  local.wDay,
                   local.wHour, local.wMinute, local.wSecond};
}

void WindowsPlatform::OpenInTextEditor(const std::string& path) { editor_.Open(path); }

void WindowsPlatform::OpenWithDefaultProgram(const std::string& path) {
  using ShellExecute = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
  static const auto execute = SystemFunction<ShellExecute>(L"shell32.dll", "ShellExecuteW");
  if (execute == nullptr) return;
  const std::wstring wide = WideText::FromUtf8(path);
  std::wstring full(MAX_PATH, L'\0');
  DWORD length =
      GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length >= full.size()) {
    full.resize(length);
    length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  if (length == 0 || length >= full.size()) return;
  full.resize(length);
  execute(nullptr, L"open", full.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

std::size_t WindowsPlatform::ReadBlockSize(unsigned scanners) const {
  const std::size_t shared = kReadBlocksInAll / std::max(1u, scanners);
  return std::clamp(shared, Platform::ReadBlockSize(scanners), kLargestReadBlock);
}

unsigned WindowsPlatform::Processors() const {
  DWORD_PTR process = 0, system = 0;
  if (::GetActiveProcessorGroupCount() == 1 &&
      ::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) != 0 && process != 0) {
    return static_cast<unsigned>(__builtin_popcountll(process));
  }
  return Platform::Processors();
}

}  // namespace lumvex
