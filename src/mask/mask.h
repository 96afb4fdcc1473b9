// The full-screen input mask.
#pragma once

#include "mask/input_mask.h"

namespace zeb {

struct Program;

// Runs the mask on the settings. Without a terminal it says so on standard error and gives
// kQuit.
MaskEnd run_mask(Program& program);

}  // namespace zeb
