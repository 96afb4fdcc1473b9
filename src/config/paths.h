// Where the program's own files live and how their names are found on disk.
#pragma once

#include <string>
#include <string_view>

namespace zeb {

// The program's directory: ZEB_HOME when set and not empty, else the directory of argv[0]
// when it holds a '/', else the directory of the running executable.
std::string program_directory(std::string_view argv0, const char* zeb_home);

// dir + '/' + name, without doubling a '/' that dir already ends with.
std::string join_path(std::string_view dir, std::string_view name);

// The path with the letters of its file-name part (after the last '/') in capitals.
std::string upper_file_part(std::string_view path);

// The path itself when such a file exists; otherwise a file in the same directory whose name
// matches without regard to case, if there is one; otherwise the path unchanged.
std::string find_file_any_case(const std::string& path);

}  // namespace zeb
