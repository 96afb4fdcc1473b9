#include "console/poll_pacer.h"

#include <algorithm>

namespace zeb {

void PollPacer::polled(std::int64_t now_us) {
  if (last_us_ >= 0) {
    // Lines per target interval, judged by the lines since the last poll.
    const std::int64_t elapsed = std::max<std::int64_t>(now_us - last_us_, 1);
    const std::int64_t every = every_ * kTargetMicros / elapsed;
    every_ = static_cast<int>(std::clamp<std::int64_t>(every, 1, kMaxEvery));
  }
  last_us_ = now_us;
  countdown_ = every_;
}

}  // namespace zeb
