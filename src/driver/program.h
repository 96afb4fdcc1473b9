// The one object that holds everything a run of the program works on. main() makes it and
// hands it down; tests and fuzzers make their own.
#pragma once

#include <cstddef>
#include <string>

#include "base/settings.h"
#include "base/translation.h"
#include "config/config_reader.h"
#include "console/console.h"
#include "output/channel.h"
#include "output/error_report.h"

namespace zeb {

struct RunState {
  // Arguments after the program name that the process was started with.
  std::size_t process_args = 0;
  // How much of the list is read at a time (tests and fuzzing use small blocks to reach
  // the block boundaries often).
  std::size_t read_block_size = 1 << 18;
};

struct Program {
  Program(Channel& out_channel, Channel& err_channel, Console& console_ref, std::string dir)
      : out(out_channel),
        err(err_channel),
        console(console_ref),
        program_dir(std::move(dir)),
        report(out_channel, settings) {}

  // What the config reader works on.
  ConfigContext config() { return {settings, args, translation, program_dir, report}; }

  Settings settings;
  ArgumentList args;
  RunState run;
  TranslationTable translation;

  Channel& out;  // standard output
  Channel& err;  // standard error
  Console& console;
  // Where the config file, the translation file and written config files live.
  std::string program_dir;
  // Error reports on standard output.
  ErrorReport report;
};

}  // namespace zeb
