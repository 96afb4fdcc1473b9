#include "console/poll_pacer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace zeb {
namespace {

// Runs `lines` lines that take `micros_per_line` each; gives the number of polls.
int run(PollPacer& pacer, std::int64_t& now, int lines, std::int64_t micros_per_line) {
  int polls = 0;
  for (int i = 0; i < lines; ++i) {
    now += micros_per_line;
    if (pacer.tick()) {
      pacer.polled(now);
      ++polls;
    }
  }
  return polls;
}

TEST(PollPacer, PollsAFewMillisecondsApartAtAnyLineRate) {
  PollPacer pacer;
  std::int64_t now = 0;
  EXPECT_TRUE(pacer.tick());  // the first line looks at once

  // Fast lines (1 µs): the polls thin out to one every kMaxEvery lines.
  pacer.polled(now);
  run(pacer, now, 20000, 1);
  EXPECT_EQ(pacer.every(), PollPacer::kMaxEvery);
  EXPECT_EQ(run(pacer, now, 10 * PollPacer::kMaxEvery, 1), 10);

  // 1 ms a line: about one poll every five lines.
  run(pacer, now, 2 * PollPacer::kMaxEvery + 100, 1000);
  EXPECT_EQ(pacer.every(), 5);

  // A slow pipe (10 ms a line): every line polls.
  run(pacer, now, 10, 10000);
  EXPECT_EQ(pacer.every(), 1);
  EXPECT_EQ(run(pacer, now, 50, 10000), 50);
}

}  // namespace
}  // namespace zeb
