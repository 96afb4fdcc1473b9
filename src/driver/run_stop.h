// Whether the user stopped the search: Esc, looked for on the keyboard every few
// milliseconds, however often the search and the unpacking of its lists ask, and waited for
// together with the bytes of a list that keeps silent.
#pragma once

#include <chrono>

#include "console/console.h"
#include "search/list_source.h"

namespace zeb {

class RunStop final : public StopCheck, public ReadWait {
 public:
  static constexpr std::chrono::milliseconds kPollEvery{5};

  explicit RunStop(Console& console) : console_(console) {}

  // Cheap between two looks at the keyboard: one clock reading.
  bool should_stop() override;
  // Waits for fd's bytes, for Esc and for a termination signal at once (the console's one
  // wait); false when the run is to stop.
  bool wait_readable(int fd) override;
  // Whether a look found the stop (Esc); a failed read after it is no fault of the list.
  bool stopped() const { return stopped_; }
  // Whether the stop (Esc or a signal) came while a read waited for a list's bytes.
  bool waited_out() const { return waited_out_; }

 private:
  Console& console_;
  std::chrono::steady_clock::time_point last_poll_{};
  bool stopped_ = false;
  bool waited_out_ = false;
};

}  // namespace zeb
