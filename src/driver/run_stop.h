// Whether the user stopped the search: Esc, looked for on the keyboard every few
// milliseconds, however often the search and the unpacking of its lists ask.
#pragma once

#include <chrono>

#include "console/console.h"
#include "search/list_source.h"

namespace zeb {

class RunStop final : public StopCheck {
 public:
  static constexpr std::chrono::milliseconds kPollEvery{5};

  explicit RunStop(Console& console) : console_(console) {}

  // Cheap between two looks at the keyboard: one clock reading.
  bool should_stop() override;
  // Whether a look found the stop (Esc); a failed read after it is no fault of the list.
  bool stopped() const { return stopped_; }

 private:
  Console& console_;
  std::chrono::steady_clock::time_point last_poll_{};
  bool stopped_ = false;
};

}  // namespace zeb
