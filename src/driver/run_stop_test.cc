#include "driver/run_stop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen_model.h"

namespace zeb {
namespace {

// A console whose wait for a list's bytes ends on each scripted key, then on the bytes.
class WaitingConsole final : public ScreenConsole {
 public:
  explicit WaitingConsole(ScriptedKeys& keys) : ScreenConsole(keys), keys_(keys) {}
  InputWake wait_for_input(int /*fd*/) override {
    ++waits;
    return keys_.left() > 0 ? InputWake::kKey : InputWake::kInput;
  }
  int waits = 0;

 private:
  ScriptedKeys& keys_;
};

// The keys that come while a read waits: Esc ends the wait and stops the run (after it, no key
// is taken); any other key, an extended one as its two codes, is dropped and the wait goes on.
TEST(RunStop, EscWhileAReadWaitsStopsTheRun) {
  struct Case {
    std::vector<int> keys;
    bool readable;
    std::size_t keys_left;
  };
  for (const Case& c : {Case{{}, true, 0}, Case{{'x', 0, 59, 'q'}, true, 0},
                        Case{{27, 'x'}, false, 1}, Case{{0, 59, 27}, false, 0}}) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    ScriptedKeys keys;
    for (int code : c.keys) keys.add(code);
    WaitingConsole console(keys);
    RunStop stop(console);
    EXPECT_EQ(stop.wait_readable(0), c.readable);
    EXPECT_EQ(stop.stopped(), !c.readable);
    EXPECT_EQ(stop.waited_out(), !c.readable);
    EXPECT_EQ(stop.should_stop(), !c.readable);
    EXPECT_EQ(keys.left(), c.keys_left);
    // Once stopped, a later read gives up at once.
    if (!c.readable) {
      const int waits = console.waits;
      EXPECT_FALSE(stop.wait_readable(0));
      EXPECT_EQ(console.waits, waits);
    }
  }
}

}  // namespace
}  // namespace zeb
