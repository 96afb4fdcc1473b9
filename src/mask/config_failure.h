// The screen that reports a config file the mask's settings could not be saved to.
#pragma once

#include <string>

namespace zeb {

class Console;
class ErrorReport;

// The report that the config file at path could not be created or written: on the whole
// screen, cleared, in light grey on black, and on standard output.
void show_config_failure(Console& console, ErrorReport& report, const std::string& path);

}  // namespace zeb
