#include "driver/run_stop.h"

namespace zeb {

bool RunStop::should_stop() {
  // A termination signal stops the run as Esc does; the driver tells the two apart.
  if (stopped_ || pending_signal() != 0) return true;
  const auto now = std::chrono::steady_clock::now();
  if (now - last_poll_ < kPollEvery) return false;
  last_poll_ = now;
  // Extended keys arrive as two codes, one per look; only Esc stops the search. A search in
  // the background leaves the keyboard alone (the console knows).
  if (console_.key_waiting_cheap() && console_.con_getch() == 27) stopped_ = true;
  return stopped_;
}

bool RunStop::wait_readable(int fd) {
  while (!stopped_ && pending_signal() == 0) {
    switch (console_.wait_for_input(fd)) {
      case InputWake::kInput:
        return true;
      case InputWake::kKey:
        // Any other key is dropped, as by the polls between blocks.
        if (console_.con_getch() == 27) stopped_ = true;
        break;
      case InputWake::kSignal:
        break;
    }
  }
  waited_out_ = true;
  return false;
}

}  // namespace zeb
