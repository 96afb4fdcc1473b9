#include "driver/list_guard.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace zeb {
namespace {

struct stat file_stat(mode_t type, dev_t device, ino_t inode) {
  struct stat st {};
  st.st_mode = type | 0644;
  st.st_dev = device;
  st.st_ino = inode;
  return st;
}

// The list is known by its device and inode together: the same inode number on another
// device (another file system) is another file.
TEST(SameRegularFile, DeviceAndInodeTogether) {
  const struct stat list = file_stat(S_IFREG, 8, 4711);
  const struct {
    struct stat output;
    bool same;
  } cases[] = {
      {file_stat(S_IFREG, 8, 4711), true},
      {file_stat(S_IFREG, 9, 4711), false},
      {file_stat(S_IFREG, 8, 4712), false},
      {file_stat(S_IFCHR, 8, 4711), false},  // not a regular file: nothing to empty
  };
  for (const auto& c : cases) {
    EXPECT_EQ(same_regular_file(c.output, list), c.same)
        << c.output.st_dev << ":" << c.output.st_ino << " mode " << c.output.st_mode;
  }
  EXPECT_FALSE(same_regular_file(list, file_stat(S_IFIFO, 8, 4711)));
}

}  // namespace
}  // namespace zeb
