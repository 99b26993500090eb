#pragma once
// AdaptiveMutex: a mutex that spins a little before it sleeps. The parallel scan's queue is
// locked several times per file and held for a few microseconds each time; with many small
// files, a worker that slept on every contended lock paid a context switch per file, more than
// the file's scan cost.

#include <mutex>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace lumvex {

class AdaptiveMutex {
 public:
  void lock() {
    for (int i = 0; i < kSpins; ++i) {
      if (mutex_.try_lock()) return;
      Pause();
    }
    mutex_.lock();
  }
  bool try_lock() { return mutex_.try_lock(); }
  void unlock() { mutex_.unlock(); }

 private:
  static constexpr int kSpins = 2000;

  static void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
  }

  std::mutex mutex_;
};

}  // namespace lumvex
