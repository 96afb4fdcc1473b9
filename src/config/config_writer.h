// Saves the settings as a config file that the reader reads back to the same settings.
#pragma once

#include <cstddef>
#include <string>

namespace zeb {

class ArgumentList;
struct Settings;

// The file's bytes: groups of lines separated by ';' lines, CR LF after every line except
// the footer lines (they carry their own LF), settings at their "off" value left out.
std::string config_file_text(const Settings& settings, bool write_mask_line);

// Writes the file mask_file + ".ZEB" in the directory given, its file name in upper case
// and a directory in front of it as given, and gives its path in path; false when it cannot
// be created or written. args are the arguments the settings were made from, the first
// process_args of them typed on the command line.
bool write_config(const Settings& settings, const ArgumentList& args, std::size_t process_args,
                  const std::string& directory, std::string& path);

}  // namespace zeb
