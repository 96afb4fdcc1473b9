/*
 * Works out which directories may hold the program's files and picks one for reading or saving.
 * file_places turns the start values into a FilePlaces, which locate_program_file and
 * save_directory then search. Both let ZEB_HOME override the rest, but they differ in order:
 * reading tries the user's directory before the program's, saving prefers the program's directory
 * if it is writable.
 */
#include "config/paths.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "base/case_fold.h"
#include "base/settings.h"

namespace zeb {

namespace {

// "/opt/zeb" gives "/opt", "/zeb" gives "/" and a bare "zeb" gives ".".
std::string directory_of(std::string_view path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

bool set(const char* value) {
  return value != nullptr && *value != '\0';
}

// Only a regular file counts, so a directory of the same name does not stop the search from moving
// on.
bool holds_file(const std::string& path) {
  struct stat st;
  return ::stat(find_file_any_case(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Like mkdir -p; new directories are private to the user, as the XDG rules ask.
void make_directories(const std::string& dir) {
  // Starts at 1 to skip the root: "/h/.config/zeb" makes "/h", "/h/.config", then the whole path.
  // Results are ignored because existing directories fail here as well.
  for (std::size_t slash = dir.find('/', 1); slash != std::string::npos;
       slash = dir.find('/', slash + 1))
    ::mkdir(dir.substr(0, slash).c_str(), 0700);
  ::mkdir(dir.c_str(), 0700);
}

}  // namespace

FilePlaces file_places(std::string_view argv0, const char* zeb_home, const char* xdg_config_home,
                       const char* home) {
  FilePlaces places;
  if (set(zeb_home)) places.zeb_home = zeb_home;
  // A relative XDG_CONFIG_HOME is not valid and counts as unset.
  if (set(xdg_config_home) && xdg_config_home[0] == '/') {
    places.user_dir = join_path(xdg_config_home, "zeb");
  } else if (set(home)) {
    places.user_dir = join_path(home, ".config/zeb");
  }
  places.program_dir = program_directory(argv0);
  return places;
}

std::string program_directory(std::string_view argv0) {
  std::error_code error;
  std::filesystem::path program;
  // A bare name would be resolved against the current directory, which says nothing about where
  // PATH found it.
  if (argv0.find('/') != std::string_view::npos)
    program = std::filesystem::canonical(std::filesystem::path(argv0), error);
  if (program.empty() || error) program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (program.empty() || error) return ".";
  return directory_of(program.native());
}

std::string locate_program_file(const FilePlaces& places, std::string_view name) {
  if (!places.zeb_home.empty()) return join_path(places.zeb_home, name);
  if (!places.user_dir.empty()) {
    std::string path = join_path(places.user_dir, name);
    if (holds_file(path)) return path;
  }
  return join_path(places.program_dir, name);
}

std::string save_directory(const FilePlaces& places) {
  if (!places.zeb_home.empty()) return places.zeb_home;
  // Without a user directory the program's is returned even if it is not writable; the save itself
  // then fails.
  if (places.user_dir.empty() || ::access(places.program_dir.c_str(), W_OK) == 0)
    return places.program_dir;
  make_directories(places.user_dir);
  return places.user_dir;
}

std::string join_path(std::string_view dir, std::string_view name) {
  std::string path(dir);
  // An empty dir gives the bare name, not a path at the root.
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string upper_file_part(std::string_view path) {
  std::string result(path);
  std::size_t slash = result.rfind('/');
  std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  for (std::size_t i = start; i < result.size(); ++i) result[i] = upper_ascii(result[i]);
  return result;
}

std::string find_file_any_case(const std::string& path) {
  struct stat st;
  // An exact match wins. Otherwise the first name readdir returns that matches is taken, so among
  // names differing only in case the directory's order decides.
  if (::stat(path.c_str(), &st) == 0) return path;
  std::size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return path;
  std::string found = path;
  while (dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, name.c_str()) == 0) {
      found = slash == std::string::npos ? std::string(e->d_name) : join_path(dir, e->d_name);
      break;
    }
  }
  ::closedir(d);
  return found;
}

}  // namespace zeb
