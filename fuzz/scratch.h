// A scratch directory on tmpfs for the fuzz targets: the program directory and the working
// directory of every run, so nothing outside it is ever read, written or deleted.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace zeb::fuzz {

inline const std::string& scratch_dir() {
  static const std::string dir = [] {
    char templ[] = "/dev/shm/zeb-fuzz-XXXXXX";
    const char* made = ::mkdtemp(templ);
    std::string path = made != nullptr ? made : "/tmp";
    if (::chdir(path.c_str()) != 0) ::abort();
    return path;
  }();
  return dir;
}

inline void write_scratch_file(const std::string& name, std::string_view bytes) {
  std::string path = scratch_dir() + "/" + name;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n <= 0) break;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  ::close(fd);
}

}  // namespace zeb::fuzz
