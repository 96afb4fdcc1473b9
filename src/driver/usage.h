// The usage screen: syntax and switches, then three worked examples.
#pragma once

namespace zeb {

class Channel;
class Console;

enum class UsageEnd {
  kShown,  // the run ends as without a search
  kLeft,   // Esc at the first screen's prompt: the process ends with status 0
};

// On a terminal: the two screens on the console. Without one (or on one smaller than
// 80 x 25): both screens as plain text on err.
UsageEnd show_usage(Console& console, Channel& err);

}  // namespace zeb
