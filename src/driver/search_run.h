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

class Channel;
class Console;
struct FilePlaces;

// The whole program in-process: makes the program object, runs it and flushes the channels.
int run_zeb(const std::string& argv0, const std::vector<std::string>& arguments,
            const FilePlaces& places, Channel& out, Channel& err, Console& console);

}  // namespace zeb
