// The one object that holds everything a run of the program works on. main() makes it and
// hands it down; tests and fuzzers make their own.
#pragma once

#include <cstddef>
#include <string>

#include "base/long_options.h"
#include "base/settings.h"
#include "base/translation.h"
#include "config/config_reader.h"
#include "config/paths.h"
#include "console/console.h"
#include "input/piece_search.h"
#include "output/channel.h"
#include "output/error_report.h"

namespace zeb {

struct RunState {
  // Arguments after the program name that the process was started with.
  std::size_t process_args = 0;
  // How much of the list is read at a time (tests and fuzzing use small blocks to reach
  // the block boundaries often).
  std::size_t read_block_size = 1 << 18;
  // From which size a plain list is searched in pieces on several threads, and how large the
  // pieces are (tests cut small lists at every line).
  PieceSizes pieces;
  // How the run starts its threads (tests make it fail).
  ThreadStart start_thread;
};

struct Program {
  Program(Channel& out_channel, Channel& err_channel, Console& console_ref, FilePlaces file_places)
      : out(out_channel),
        err(err_channel),
        console(console_ref),
        places(std::move(file_places)),
        report(out_channel, settings) {}
  // A program whose files are all in one directory, as with ZEB_HOME (tests, fuzzing).
  Program(Channel& out_channel, Channel& err_channel, Console& console_ref, std::string dir)
      : Program(out_channel, err_channel, console_ref, FilePlaces::only(std::move(dir))) {}

  // What the config reader works on.
  ConfigContext config() { return {settings, args, translation, places}; }

  Settings settings;
  // The long options, taken from the process arguments before the settings are filled.
  LongOptions options;
  ArgumentList args;
  RunState run;
  TranslationTable translation;

  Channel& out;  // standard output
  Channel& err;  // standard error
  Console& console;
  // Where the config file, the translation file and written config files live.
  FilePlaces places;
  // Error reports on standard output.
  ErrorReport report;
};

}  // namespace zeb
