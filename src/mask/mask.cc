#include "mask/mask.h"

#include "config/config_writer.h"
#include "driver/program.h"
#include "mask/input_mask.h"

namespace zeb {

namespace {

bool end_program(Program& program) {
  program.run.end_process = true;
  program.run.exit_status = 0;
  return false;
}

}  // namespace

bool run_mask(Program& program) {
  // The mask needs a screen and a keyboard; without them it says so and writes nothing.
  if (!program.console.interactive()) {
    program.err.write_text("zeb: Die Eingabemaske braucht ein Terminal.\n");
    return end_program(program);
  }
  program.console.con_alternate_screen(true);
  const MaskEnd end = input_mask(program);
  program.console.con_alternate_screen(false);
  switch (end) {
    case MaskEnd::kQuit:
      return end_program(program);
    case MaskEnd::kReload:
      return true;
    case MaskEnd::kSearch:
      if (!program.settings.mask_file_given) return true;
      // Accepted with a file name after "-!": the settings are saved instead of searched.
      write_config(program);
      return end_program(program);
  }
  return end_program(program);
}

}  // namespace zeb
