// Saves the settings as a config file that the reader reads back to the same settings.
#pragma once

#include <string>

namespace zeb {

struct Program;
struct Settings;

// The file's bytes: groups of lines separated by ';' lines, CR LF after every line except
// the footer lines (they carry their own LF), settings at their "off" value left out.
std::string config_file_text(const Settings& settings, bool write_mask_line);

// Writes the file mask_file + ".ZEB" in the program's directory, its file name in upper case
// and a directory in front of it as given. When it cannot be created or written, clears the
// console and writes the failure report to standard output; false then. The caller ends the
// process with status 0 either way.
bool write_config(Program& program);

}  // namespace zeb
