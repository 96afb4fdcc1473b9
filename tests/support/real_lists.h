// The real file lists in the repository (tests/data/filelists, where tests/data/SOURCES.md
// says where each came from), for tests that run on each of them.
#pragma once

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zeb {

inline std::string real_list_dir() {
  return ZEB_SOURCE_DIR "/tests/data/filelists";
}

// The file names of the lists, in name order.
inline std::vector<std::string> real_list_names() {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(real_list_dir().c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name[0] != '.') names.push_back(name);
    }
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The same as paths.
inline std::vector<std::string> real_list_paths() {
  std::vector<std::string> paths = real_list_names();
  for (std::string& name : paths) name = real_list_dir() + "/" + name;
  return paths;
}

}  // namespace zeb
