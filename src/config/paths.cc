#include "config/paths.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/case_fold.h"
#include "base/settings.h"

namespace zeb {

namespace {

std::string directory_of(std::string_view path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

}  // namespace

std::string program_directory(std::string_view argv0, const char* zeb_home) {
  if (zeb_home != nullptr && *zeb_home != '\0') return zeb_home;
  if (argv0.find('/') != std::string_view::npos) return directory_of(argv0);
  char exe[4096];
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) return directory_of(std::string_view(exe, static_cast<std::size_t>(n)));
  return ".";
}

std::string join_path(std::string_view dir, std::string_view name) {
  std::string path(dir);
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
