// The command line: switches and search terms, together with the config file's switches.
#pragma once

#include <string>
#include <vector>

namespace zeb {

struct Program;

// What comes after the command line.
enum class Next {
  kSearch,    // the settings are complete
  kMask,      // the input mask is asked for; the search follows it
  kUsage,     // no search term: the usage screen
  kNoConfig,  // the config file is missing (reported): the run ends without a search
  kRefused,   // an argument or config line was refused (reported): the process ends, status 1
};

// Fills the settings from the process arguments (after the program name) and the config
// file, and says what comes next; it opens no screen itself.
Next parse_command_line(Program& program, const std::vector<std::string>& arguments);

}  // namespace zeb
