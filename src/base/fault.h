// Faults and refusals as values: what happened, the name it concerns and why. The layers
// below the driver return them and never print; the driver (or the mask, for its own
// screens) writes them.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace zeb {

class ArgumentList;

struct Fault {
  enum class What : std::uint8_t {
    kParameter,        // an argument or config value that does not fit: the process ends, status 1
    kConfigMissing,    // the config file cannot be opened: the run ends without a search
    kConfigUnsaved,    // the config file the mask's settings were to be saved to cannot be written
    kListUnopened,     // a list that cannot be opened (one of a directory is passed over)
    kDirectoryUnread,  // a directory below the one searched that cannot be read, passed over
    kListUnfinished,   // a list that could not be read to its end
    kOutOfMemory,      // memory ran out: the run ends where it is, status 1
    kSystemFailure,    // the system refused what the run needs (why: its words): as kOutOfMemory
  };

  What what;
  std::string name;         // the argument, the value, the file or the list concerned
  std::string why = {};     // one of the program's texts, or the system's reason
  std::string member = {};  // the archive member a list's fault happened in, if any
};

// What was thrown, as the fault that ends the run: memory that ran out, or a failure of the
// system (or of the program) in its own words. thrown is not nullptr.
Fault fault_of(std::exception_ptr thrown);

// Appends entry to the argument list; the refusal when the list is full or the entry too long
// for it.
std::optional<Fault> add_argument(ArgumentList& args, std::string_view entry);

}  // namespace zeb
