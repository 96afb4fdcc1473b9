// Where the plan of a run is made: from the settings and the arguments, once the command
// line, the config file and the mask are done.
#pragma once

#include "base/run_plan.h"

namespace zeb {

class ArgumentList;
struct Settings;

// Fills plan for a search with the settings s, the arguments args and the long options.
// False when the list fileliste0 stands for ('*') is too long for a list name; plan.list is
// then not set.
bool make_run_plan(const Settings& s, const ArgumentList& args, const LongOptions& options,
                   RunPlan& plan);

}  // namespace zeb
