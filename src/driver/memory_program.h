// A program object for unit tests: results and errors are collected in memory.
#pragma once

#include <string>

#include "console/console.h"
#include "driver/program.h"
#include "output/channel.h"

namespace zeb {

template <typename ConsoleType = NullConsole>
struct MemoryProgram {
  explicit MemoryProgram(std::string dir = ".", bool text_mode = true)
      : out(&out_text, text_mode),
        err(&err_text, false),
        program(out, err, console, std::move(dir)) {}

  // What reached standard output so far.
  const std::string& output() {
    out.flush();
    return out_text;
  }

  std::string out_text, err_text;
  Channel out, err;
  ConsoleType console;
  Program program;
};

}  // namespace zeb
