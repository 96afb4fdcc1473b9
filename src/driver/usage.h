// The usage screen: syntax and switches, then three worked examples.
#pragma once

namespace zeb {

struct Program;

// On a terminal: the two screens on the console, Esc at the first screen's prompt ends the
// process with status 0. Without one (or on one smaller than 80 x 25): both screens as plain
// text on standard error.
void show_usage(Program& program);

}  // namespace zeb
