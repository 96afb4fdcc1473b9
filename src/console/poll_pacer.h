// Paces the keyboard polls of a search: a poll costs a system call, a line costs far less,
// so the keyboard is looked at every so many lines, that many that polls come a few
// milliseconds apart whether the lines arrive fast (from a disk) or slowly (from a pipe).
#pragma once

#include <cstdint>

namespace zeb {

class PollPacer {
 public:
  static constexpr std::int64_t kTargetMicros = 5000;  // wanted time between two polls
  static constexpr int kMaxEvery = 4096;

  // Called once per line: true when it is time to poll. The common path is one decrement.
  bool tick() { return --countdown_ <= 0; }
  // After a poll at now_us (any monotonic microsecond clock): sets the lines to the next.
  void polled(std::int64_t now_us);
  int every() const { return every_; }

 private:
  int every_ = 1;
  int countdown_ = 0;
  std::int64_t last_us_ = -1;
};

}  // namespace zeb
