// The program entry: driver cycles from the arguments to the exit status.
#pragma once

#include <string>
#include <vector>

namespace zeb {

struct Program;

// Runs the program on the arguments after the program name; argv0 is the program's path as
// started. Gives the exit status.
int run_program(Program& program, const std::string& argv0,
                const std::vector<std::string>& arguments);

}  // namespace zeb
