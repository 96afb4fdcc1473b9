/*
 * Runs match_colour over one table whose rows hold its five arguments and the colour expected
 * back. The terminal state and the environment values go in as plain arguments, so no row has to
 * set up either.
 */
#include "output/entry_output.h"

#include <gtest/gtest.h>

namespace zeb {
namespace {

TEST(MatchColour, OnlyOnAUsableTerminalUnlessAskedFor) {
  struct Case {
    ColorWhen when;
    bool terminal;
    const char* term;
    const char* no_color;
    const char* grep_colors;
    const char* sgr;
  };
  // The GREP_COLORS rows fix which entry wins: in "ms=4:mt=7:ms=1" mt gives 7 although an ms
  // follows it, and of two mt entries the later one counts. An empty value or one with a letter in
  // it ("mt=7m") leaves the default 01;31.
  const Case cases[] = {
      {ColorWhen::kAuto, true, "xterm", nullptr, nullptr, "01;31"},
      {ColorWhen::kAuto, true, "xterm", "", nullptr, "01;31"},  // NO_COLOR empty counts as unset
      {ColorWhen::kAuto, true, "xterm", "1", nullptr, ""},
      {ColorWhen::kAuto, true, "dumb", nullptr, nullptr, ""},
      {ColorWhen::kAuto, true, "", nullptr, nullptr, ""},
      {ColorWhen::kAuto, true, nullptr, nullptr, nullptr, ""},
      {ColorWhen::kAuto, false, "xterm", nullptr, nullptr, ""},
      {ColorWhen::kNever, true, "xterm", nullptr, nullptr, ""},
      {ColorWhen::kAlways, false, nullptr, "1", nullptr, "01;31"},
      {ColorWhen::kAuto, true, "xterm", nullptr, "ms=01;32", "01;32"},
      {ColorWhen::kAuto, true, "xterm", nullptr, "ms=4:mt=7:ms=1", "7"},
      {ColorWhen::kAuto, true, "xterm", nullptr, "mt=7:mt=38;5;9", "38;5;9"},
      {ColorWhen::kAlways, false, nullptr, nullptr, "mt=7m", "01;31"},
      {ColorWhen::kAlways, false, nullptr, nullptr, "mt=", "01;31"},
      {ColorWhen::kAlways, false, nullptr, nullptr, "xmt=4", "01;31"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(match_colour(c.when, c.terminal, c.term, c.no_color, c.grep_colors), c.sgr)
        << (c.term ? c.term : "-") << " " << (c.grep_colors ? c.grep_colors : "-");
}

}  // namespace
}  // namespace zeb
