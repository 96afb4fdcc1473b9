// The full-screen input mask.
#pragma once

#include "mask/input_mask.h"

namespace zeb {

class Channel;

// Runs the mask on the settings. Without a terminal it says so on err and gives kQuit.
MaskEnd run_mask(MaskContext& program, Channel& err);

}  // namespace zeb
