// Where the program's own files live and how their names are found on disk.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace zeb {

// The places where ZEB.ZEB, the -c config files and ZEBTRANS.LAT are looked for, and where a
// config file written from the mask goes.
struct FilePlaces {
  std::string zeb_home;     // $ZEB_HOME: when not empty, the one place for everything
  std::string user_dir;     // $XDG_CONFIG_HOME/zeb or ~/.config/zeb; empty without a home
  std::string program_dir;  // the directory of the program file, symbolic links resolved

  // Everything in one directory, as with ZEB_HOME (tests, fuzzing).
  static FilePlaces only(std::string dir) {
    FilePlaces places;
    places.zeb_home = std::move(dir);
    return places;
  }
};

// The places of a process started as argv0 with these environment values (null when unset).
FilePlaces file_places(std::string_view argv0, const char* zeb_home, const char* xdg_config_home,
                       const char* home);

// The directory of the program file with symbolic links resolved: of argv0 when it holds a
// '/', else of the running executable.
std::string program_directory(std::string_view argv0);

// The path of the program's file `name` in the first place that holds it (ZEB_HOME alone when
// set, else the user's directory, then the program's); when none does, its path in ZEB_HOME
// or the program's directory. The file itself may differ from the path in letter case.
std::string locate_program_file(const FilePlaces& places, std::string_view name);

// The directory a config file written from the mask goes to: ZEB_HOME, else the program's
// directory when the user may write there, else the user's directory, created when missing.
std::string save_directory(const FilePlaces& places);

// dir + '/' + name, without doubling a '/' that dir already ends with.
std::string join_path(std::string_view dir, std::string_view name);

// The path with the letters of its file-name part (after the last '/') in capitals.
std::string upper_file_part(std::string_view path);

// The path itself when such a file exists; otherwise a file in the same directory whose name
// matches without regard to case, if there is one; otherwise the path unchanged.
std::string find_file_any_case(const std::string& path);

}  // namespace zeb
