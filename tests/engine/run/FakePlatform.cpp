/*
 * Keeps files as strings in the platform's map and serves them through reader and writer objects
 * that hold a reference to the platform and a path, not the content. Each read or write looks the
 * content up again, so a cut or an append shows at the next call. The platform must therefore
 * outlive the objects it opens. Injected faults are consulted during the calls, while opening and
 * closing maintain the counts and the set of held result files.
 */
#include "tests/engine/run/FakePlatform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/scan/IoError.h"

namespace lumvex {

namespace {

// One lock for every fake platform: the workers of a parallel search open and read files while
// the result file is written.
std::recursive_mutex& Turns() {
  // Recursive because OpenForReading holds the lock while it builds a FakeInput, whose constructor
  // locks again; a plain mutex would block on itself there.
  static std::recursive_mutex turns;
  return turns;
}

class FakeInput : public InputFile {
 public:
  FakeInput(FakePlatform& platform, std::string path) : platform_(platform), path_(path) {
    std::lock_guard lock(Turns());
    ++platform_.openInputs;
    ++platform_.inputsOpened;
  }
  ~FakeInput() override {
    std::lock_guard lock(Turns());
    --platform_.openInputs;
  }

  std::size_t ReadAt(std::int64_t offset, std::span<char> into) override {
    std::lock_guard lock(Turns());
    const auto& faults = platform_.faults;
    // The count rises after the comparison, so the first read is never delayed, and from here on
    // reads_ is this read's 1-based number, which the shrink test below relies on.
    if (reads_++ > 0 && faults.readDelay.count(path_)) {
      std::this_thread::sleep_for(faults.readDelay.at(path_));
    }
    const auto shrink = faults.shrink.find(path_);
    if (shrink != faults.shrink.end() && reads_ >= shrink->second.first) {
      std::string& content = platform_.files.at(path_);
      // The min keeps resize from padding a shorter file with NUL bytes. The stored file itself is
      // cut, so later size lookups see it too.
      content.resize(std::min(content.size(), shrink->second.size));
    }
    const auto failFrom = faults.readFailsFrom.find(path_);
    // Only the start of a read decides: with a limit of 100, reading 16 bytes at 96 passes this
    // test and reading at 100 throws.
    if (failFrom != faults.readFailsFrom.end() && offset >= failFrom->second) {
      throw IoError::ForPath(EIO, path_);
    }
    const std::string& content = platform_.files.at(path_);
    // Besides reporting the end, this keeps the unsigned subtraction below from wrapping when the
    // file was cut behind the reader.
    if (offset >= static_cast<std::int64_t>(content.size())) return 0;
    const std::size_t count =
        std::min(into.size(), content.size() - static_cast<std::size_t>(offset));
    std::memcpy(into.data(), content.data() + offset, count);
    return count;
  }

 private:
  FakePlatform& platform_;
  std::string path_;
  int reads_ = 0;
};

class FakeOutput : public OutputFile {
 public:
  FakeOutput(FakePlatform& platform, std::string path) : platform_(platform), path_(path) {
    ++platform_.openOutputs;
    platform_.held.insert(path_);
  }
  ~FakeOutput() override {
    if (!closed_) Release();
  }

  void Write(std::string_view bytes) override {
    std::lock_guard lock(Turns());
    std::string& content = platform_.files[path_];
    const std::size_t capacity = platform_.faults.resultCapacity;
    // The file may already hold more than the capacity, which leaves room 0 and not a wrapped
    // difference. With capacity 10 and 8 bytes held, writing 5 stores 2 and then throws.
    const std::size_t room = capacity > content.size() ? capacity - content.size() : 0;
    content.append(bytes.substr(0, room));
    if (bytes.size() > room) throw IoError::ForPath(ENOSPC, path_);
  }

  std::int64_t Size() const override {
    std::lock_guard lock(Turns());
    // After a removal the map has no entry, and at() would throw.
    return removed_ ? 0 : static_cast<std::int64_t>(platform_.files.at(path_).size());
  }
  // Every byte reaches the file at once.
  std::int64_t Written() const override { return Size(); }
  void Flush() override {}

  void CutBack(std::int64_t size) override {
    std::lock_guard lock(Turns());
    platform_.files.at(path_).resize(static_cast<std::size_t>(size));
  }

  bool RemoveIfEmpty() override {
    if (platform_.faults.removeFile || !platform_.files.at(path_).empty()) return false;
    platform_.files.erase(path_);
    removed_ = true;
    return true;
  }

  void Close() override {
    if (closed_) return;
    closed_ = true;
    // Released before the injected failure is thrown, so a failed close still frees the path;
    // closed_ keeps the destructor from releasing twice.
    Release();
    if (platform_.faults.closeResult != 0) {
      throw IoError::ForPath(platform_.faults.closeResult, path_);
    }
  }

 private:
  void Release() {
    --platform_.openOutputs;
    platform_.held.erase(path_);
  }

  FakePlatform& platform_;
  std::string path_;
  bool closed_ = false;
  bool removed_ = false;
};

// Gives "/results" for "/results/r.csv" and an empty string for "/results"; the empty result ends
// the loops that climb folders.
std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

}  // namespace

void FakePlatform::CreateDirectories(const std::string& path) {
  if (faults.createDirectories != 0) throw IoError::ForPath(faults.createDirectories, path);
  for (std::string folder = path; !folder.empty(); folder = ParentOf(folder)) {
    folders.insert(folder);
  }
}

bool FakePlatform::FolderWritable(const std::string& path) {
  // Climbs to the nearest known folder: asked about "/a/b/c" when only "/a" exists, it answers for
  // "/a".
  std::string folder = path.ends_with("/") ? path.substr(0, path.size() - 1) : path;
  while (!folder.empty() && !folders.count(folder)) folder = ParentOf(folder);
  return readOnly.count(folder.empty() ? "/" : folder) == 0;
}

bool FakePlatform::FileExists(const std::string& path) {
  std::lock_guard lock(Turns());
  return files.count(path) > 0;
}

std::int64_t FakePlatform::FileSize(const std::string& path) {
  std::lock_guard lock(Turns());
  if (faults.sizeLookup.count(path) || !files.count(path)) return 0;
  const auto extra = faults.sizeExtra.find(path);
  return static_cast<std::int64_t>(files.at(path).size()) +
         (extra == faults.sizeExtra.end() ? 0 : extra->second);
}

std::optional<FileIdentity> FakePlatform::RegularFileIdentity(const std::string& path) {
  std::lock_guard lock(Turns());
  if (!files.count(path)) return std::nullopt;
  return FileIdentity{0, std::hash<std::string>{}(path)};
}

std::unique_ptr<InputFile> FakePlatform::OpenForReading(const std::string& path) {
  std::lock_guard lock(Turns());
  const auto fault = faults.openForReading.find(path);
  if (fault != faults.openForReading.end()) throw IoError::ForPath(fault->second, path);
  if (!files.count(path)) throw IoError::ForPath(ENOENT, path);
  readers.insert(std::this_thread::get_id());
  return std::make_unique<FakeInput>(*this, path);
}

std::unique_ptr<OutputFile> FakePlatform::OpenForAppending(const std::string& path) {
  if (faults.openForAppending != 0) throw IoError::ForPath(faults.openForAppending, path);
  if (!folders.count(ParentOf(path))) throw IoError::ForPath(ENOENT, path);
  // A held file is answered with null, not with an exception as the failures above are.
  if (faults.heldElsewhere.count(path) || held.count(path)) return nullptr;
  files[path];  // created empty when missing
  return std::make_unique<FakeOutput>(*this, path);
}

bool FakePlatform::RemoveFile(const std::string& path) {
  if (faults.removeFile) return false;
  return files.erase(path) > 0;
}

}  // namespace lumvex
