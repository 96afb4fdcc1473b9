#include "mask/mask.h"

#include "driver/program.h"

namespace zeb {

bool run_mask(Program& program) {
  // The mask needs a screen and a keyboard; without them it says so and writes nothing.
  if (!program.console.interactive()) {
    program.err.write_text("zeb: Die Eingabemaske braucht ein Terminal.\n");
  } else {
    program.err.write_text("zeb: Die Eingabemaske ist in dieser Version nicht enthalten.\n");
  }
  program.run.end_process = true;
  program.run.exit_status = 0;
  return false;
}

}  // namespace zeb
