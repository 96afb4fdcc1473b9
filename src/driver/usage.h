// The usage screen: syntax and switches, then three worked examples.
#pragma once

#include <string_view>

namespace zeb {

class Channel;
class Console;

enum class UsageEnd {
  kShown,  // the run ends as without a search
  kLeft,   // Esc at the first screen's prompt: the process ends with status 0
};

// On a terminal: the two screens on the console. Without one (or on one smaller than
// 80 x 25): both screens as plain text on err, followed there by more_text.
UsageEnd show_usage(Console& console, Channel& err, std::string_view more_text = {});

}  // namespace zeb
