/*
 * Wraps each input file opened through the platform so that a test's hook runs just before the
 * real read.
 */
#include "tests/ui/qt/RecordingPlatform.h"

#include <utility>

namespace lumvex {

namespace {

class HookedInputFile : public InputFile {
 public:
  HookedInputFile(std::unique_ptr<InputFile> inner, std::function<void()> hook)
      : inner_(std::move(inner)), hook_(std::move(hook)) {}

  std::size_t ReadAt(std::int64_t offset, std::span<char> into) override {
    hook_();
    return inner_->ReadAt(offset, into);
  }

 private:
  std::unique_ptr<InputFile> inner_;
  std::function<void()> hook_;
};

}  // namespace

std::unique_ptr<InputFile> RecordingPlatform::OpenForReading(const std::string& path) {
  // A throw here leaves before the real file is opened.
  if (beforeOpen) beforeOpen(path);
  // The path is copied because the lambda outlives this call; `this` is not, so the platform must
  // outlive the file. onRead is looked up at each read, so it may be set or changed after opening.
  return std::make_unique<HookedInputFile>(PosixPlatform::OpenForReading(path), [this, path] {
    if (onRead) onRead(path);
  });
}

}  // namespace lumvex
