// The full-screen input mask.
#pragma once

namespace zeb {

struct Program;

// Runs the mask on the settings. False when the program is to end without a search
// (run.end_process and run.exit_status say how).
bool run_mask(Program& program);

}  // namespace zeb
