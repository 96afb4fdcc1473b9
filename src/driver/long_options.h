// Taking the long options out of the process arguments: they may stand anywhere, also
// before the list, and the other arguments are numbered and counted without them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/long_options.h"

namespace zeb {

// What the arguments ask for.
enum class LongAsk {
  kRun,      // the run, with the options taken
  kHelp,     // --help stood somewhere: the usage, as with --help alone
  kVersion,  // --version stood somewhere: the version line, as with --version alone
  kRefused,  // a long option cannot be used: reported, status 1
};

// Why a long option is refused.
enum class LongFault {
  kNone,
  kUnknown,       // no such option ("--" alone among them)
  kNoValueTaken,  // "--json=1": the option takes no value
  kBadValue,      // "--color=blue", "--threads=0"
  kExclusive,     // --json, --count and --files-with-matches together
  kNullAlone,     // --null without --count or --files-with-matches
};

struct TakenArguments {
  LongAsk ask = LongAsk::kRun;
  LongOptions options;
  std::vector<std::string> rest;  // every other argument, in its order
  LongFault fault = LongFault::kNone;
  std::string refused;  // the argument a refusal names
};

// Takes every argument that starts with "--" out of arguments. --threads=N above usable_cores
// is usable_cores. The first fault found, in argument order, refuses the run; --help or
// --version wherever it stands asks for itself, whatever else stands there.
TakenArguments take_long_options(const std::vector<std::string>& arguments, unsigned usable_cores);

// The reason a refusal gives, in the program's words (cp437).
std::string long_fault_text(const TakenArguments& taken);

// The cores this process may run on, at least 1.
unsigned usable_cores();

// The long options, one per line, for the usage text.
std::string_view long_options_help();

}  // namespace zeb
