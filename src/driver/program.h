// The one object that holds everything a run of the program works on. main() makes it and
// hands it down; tests and fuzzers make their own.
#pragma once

#include <cstddef>
#include <string>

#include "base/settings.h"
#include "base/translation.h"
#include "console/console.h"
#include "output/channel.h"

namespace zeb {

struct RunState {
  // Arguments after the program name that the process was started with.
  std::size_t process_args = 0;
  // Set when a stage ends the process itself (usage screen left with Esc, refused input,
  // the mask); exit_status is then the status.
  bool end_process = false;
  int exit_status = 0;
  // How much of the list is read at a time (tests and fuzzing use small blocks to reach
  // the block boundaries often).
  std::size_t read_block_size = 1 << 18;
};

struct Program {
  Program(Channel& out_channel, Channel& err_channel, Console& console_ref, std::string dir)
      : out(out_channel), err(err_channel), console(console_ref), program_dir(std::move(dir)) {}

  Settings settings;
  ArgumentList args;
  RunState run;
  TranslationTable translation;

  Channel& out;  // standard output
  Channel& err;  // standard error
  Console& console;
  // Where the config file, the translation file and written config files live.
  std::string program_dir;
};

// Sounds the warning tone of an error report (a BEL on standard output) unless nobeep is set.
void error_beep(Program& program);
// The first line of every error report.
void write_title_line(Program& program, const char* line_end = "\n");
// Reports an argument or config value that does not fit, and ends the process with status 1.
void refuse_parameter(Program& program, std::string_view parameter, const char* reason);
// Appends an entry to the argument list; refuses it (see above) when the list is full or the
// entry too long for it.
bool add_argument(Program& program, std::string_view entry);

}  // namespace zeb
