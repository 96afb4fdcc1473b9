// A scratch directory for the fuzz targets: the program directory and the working directory
// of every run, so nothing outside it is ever read, written or deleted. It is made in $TMPDIR
// (else /tmp) and removed with everything in it when the target ends. Between runs the
// working directory is the one the target was started in, where libFuzzer's own paths lead.
#pragma once

#include <fcntl.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <string_view>

namespace zeb::fuzz {

// Removes path and everything below it; links are removed, not followed.
inline void remove_tree(const char* path) {
  ::nftw(
      path, [](const char* name, const struct stat*, int, struct FTW*) { return ::remove(name); },
      16, FTW_DEPTH | FTW_PHYS);
}

inline const std::string& scratch_dir() {
  // A plain array: the exit handler still finds the path after the statics are gone.
  static char made[PATH_MAX];
  static const std::string dir = [] {
    const char* base = ::getenv("TMPDIR");
    if (base == nullptr || *base == '\0') base = "/tmp";
    if (std::snprintf(made, sizeof made, "%s/zeb-fuzz-XXXXXX", base) >= int{sizeof made} ||
        ::mkdtemp(made) == nullptr)
      ::abort();
    ::atexit([] { remove_tree(made); });
    return std::string(made);
  }();
  return dir;
}

// The scratch directory is the working directory while one is in scope.
class InScratch {
 public:
  InScratch() : back_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (back_ < 0 || ::chdir(scratch_dir().c_str()) != 0) ::abort();
  }
  ~InScratch() {
    if (::fchdir(back_) != 0) ::abort();
    ::close(back_);
  }
  InScratch(const InScratch&) = delete;
  InScratch& operator=(const InScratch&) = delete;

 private:
  int back_;
};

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
