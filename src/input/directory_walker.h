// Walks a directory of lists: every regular file below it, depth first, in byte order of
// the paths relative to it. Names starting with '.' are left out, symbolic links are never
// followed into directories, and FIFOs, devices and sockets are never opened. A symbolic
// link is a list when it leads to a regular file, and a list that cannot be opened when its
// target cannot be reached. Only the
// names of the directories on the way down are held (one sorted list per open level),
// never the whole tree.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zeb {

// A file as the kernel knows it, whatever path leads to it.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

class DirectoryWalker {
 public:
  enum class Kind {
    kList,             // a regular file, open for reading (fd())
    kListFailed,       // a regular file that could not be opened, or a symbolic link whose
                       // target cannot be reached (error_number())
    kDirectoryFailed,  // a directory below the top that could not be read; it is skipped
    kNoDescriptor      // no descriptor was free to go on (with Shortage::kWait): nothing was
                       // passed, and the next step tries the same again
  };
  // What a step does when the limit of open files leaves no descriptor for the next file or
  // directory: reports it as one that cannot be opened, or gives kNoDescriptor.
  enum class Shortage { kFail, kWait };

  // root is the directory as given; a trailing '/' is dropped from the paths given out. The
  // files in excluded (the output file, the file behind standard output) are never given.
  // The deepest open_directories (at least 1) directories on the way down are held open; at
  // most two more descriptors are open for a moment while one is entered.
  DirectoryWalker(std::string_view root, std::vector<FileIdentity> excluded,
                  std::size_t open_directories = kOpenDirectories);
  static constexpr std::size_t kOpenDirectories = 32;
  ~DirectoryWalker();
  DirectoryWalker(const DirectoryWalker&) = delete;
  DirectoryWalker& operator=(const DirectoryWalker&) = delete;

  // Opens the top directory; false (error_number() says why) when it cannot be read.
  bool open();
  // The file is not given from the next step on (the output file, opened during the walk).
  void exclude(FileIdentity file) { excluded_.push_back(file); }

  // Steps to the next list or failure; false when the walk is over. The descriptor of a
  // list stays open until the next step (or the end of the walker).
  bool next(Shortage shortage = Shortage::kFail);

  Kind kind() const { return kind_; }
  // The path of the file or directory: the root as given, '/', the relative path.
  std::string_view path() const { return path_; }
  int fd() const { return file_fd_; }
  // Hands the list's descriptor over: the caller closes it.
  int take_fd() {
    const int fd = file_fd_;
    file_fd_ = -1;
    return fd;
  }
  int error_number() const { return errno_; }

 private:
  struct Name {
    std::string key;  // the name, with '/' behind it for a directory: sorts as paths do
    char type;        // a file, a directory or a symbolic link
  };
  // One directory on the way down: its descriptor (-1 while closed), its sorted names, the
  // next one due.
  struct Level {
    int fd;
    FileIdentity identity;
    std::size_t path_size;  // where its names start in path_
    std::vector<Name> names;
    std::size_t next = 0;
  };

  // What a look at one name (or a way back down) came to.
  enum class Visit { kNothing, kStep, kShort };

  int open_top() const;
  Visit enter(int fd, Shortage shortage);
  Visit reopen(Shortage shortage);
  bool read_names(int fd, std::vector<Name>& names);
  Visit visit(std::size_t at, const Name& name, Shortage shortage);
  Visit open_file(int dir_fd, const std::string& name, bool link, Shortage shortage);
  bool excluded(FileIdentity file) const;
  void close_file();

  std::string root_;
  std::vector<FileIdentity> excluded_;
  const std::size_t open_directories_;
  std::vector<Level> levels_;
  std::string path_;
  Kind kind_ = Kind::kList;
  int file_fd_ = -1;
  int errno_ = 0;
};

}  // namespace zeb
