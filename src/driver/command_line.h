// The command line: switches and search terms, together with the config file's switches.
#pragma once

#include <string>
#include <vector>

namespace zeb {

struct Program;

enum class ParseResult { kContinue, kStop };

// Fills the settings from the process arguments (after the program name) and the config
// file. kStop: no search follows (usage screen shown, config file missing, input refused,
// or the mask ended the program).
ParseResult parse_command_line(Program& program, const std::vector<std::string>& arguments);

}  // namespace zeb
