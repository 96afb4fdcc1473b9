#include "mask/mask.h"

#include "console/console.h"
#include "output/channel.h"

namespace zeb {

MaskEnd run_mask(MaskContext& program, Channel& err) {
  // The mask needs a screen and a keyboard; without them it says so and writes nothing.
  if (!program.console.interactive()) {
    err.write_text("zeb: Die Eingabemaske braucht ein Terminal.\n");
    return MaskEnd::kQuit;
  }
  program.console.con_alternate_screen(true);
  const MaskEnd end = input_mask(program);
  program.console.con_alternate_screen(false);
  return end;
}

}  // namespace zeb
