#include "input/directory_walker.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "input/descriptor_budget.h"

namespace zeb {

namespace {

enum : char { kFile = 'f', kDirectory = 'd', kLink = 'l', kOther = 'o' };

// What a directory entry is, from readdir where it says, else from the entry itself (never
// through a symbolic link).
char type_of(int dir_fd, const dirent& entry) {
  switch (entry.d_type) {
    case DT_REG:
      return kFile;
    case DT_DIR:
      return kDirectory;
    case DT_LNK:
      return kLink;
    case DT_UNKNOWN:
      break;
    default:
      return kOther;
  }
  struct stat st;
  if (::fstatat(dir_fd, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return kOther;
  if (S_ISREG(st.st_mode)) return kFile;
  if (S_ISDIR(st.st_mode)) return kDirectory;
  return S_ISLNK(st.st_mode) ? kLink : kOther;
}

int open_directory(int dir_fd, const char* name) {
  return ::openat(dir_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

FileIdentity identity_of(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return {};
  return {st.st_dev, st.st_ino};
}

// Whether a failed open leaves the step to be tried again.
bool short_of_descriptors(DirectoryWalker::Shortage shortage, int error_number) {
  return shortage == DirectoryWalker::Shortage::kWait && out_of_descriptors(error_number);
}

}  // namespace

// The deepest directories are held open, so that a deep tree is walked whole under a low
// limit of open files; one above them is opened again when the walk returns to it.
DirectoryWalker::DirectoryWalker(std::string_view root, std::vector<FileIdentity> excluded,
                                 std::size_t open_directories)
    : root_(root),
      excluded_(std::move(excluded)),
      open_directories_(open_directories > 0 ? open_directories : 1) {}

DirectoryWalker::~DirectoryWalker() {
  close_file();
  for (const Level& level : levels_)
    if (level.fd >= 0) ::close(level.fd);
}

// The top is the directory the user named: a symbolic link to it is followed.
int DirectoryWalker::open_top() const {
  return ::open(root_.empty() ? "." : root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool DirectoryWalker::open() {
  std::string shown = root_;
  while (!shown.empty() && shown.back() == '/') shown.pop_back();
  int fd = open_top();
  if (fd < 0) {
    errno_ = errno;
    return false;
  }
  path_ = shown + '/';
  return enter(fd, Shortage::kFail) == Visit::kNothing;
}

// Takes fd as the deepest level: kStep when its names cannot be read (errno_ says why).
DirectoryWalker::Visit DirectoryWalker::enter(int fd, Shortage shortage) {
  std::vector<Name> names;
  if (!read_names(fd, names)) {
    const int error = errno;
    ::close(fd);
    if (short_of_descriptors(shortage, error)) return Visit::kShort;
    errno_ = error;
    return Visit::kStep;
  }
  std::sort(names.begin(), names.end(), [](const Name& a, const Name& b) { return a.key < b.key; });
  levels_.push_back(Level{fd, identity_of(fd), path_.size(), std::move(names)});
  if (levels_.size() > open_directories_) {
    Level& farthest = levels_[levels_.size() - 1 - open_directories_];
    if (farthest.fd >= 0) ::close(farthest.fd);
    farthest.fd = -1;
  }
  return Visit::kNothing;
}

bool DirectoryWalker::read_names(int fd, std::vector<Name>& names) {
  // The stream reads through a descriptor of its own: fd stays open for the level.
  int stream_fd = ::dup(fd);
  if (stream_fd < 0) return false;
  DIR* dir = ::fdopendir(stream_fd);
  if (dir == nullptr) {
    ::close(stream_fd);
    return false;
  }
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] != '.') {
      char type = type_of(fd, *entry);
      // FIFOs, devices and sockets are no lists: they are never opened.
      if (type == kDirectory) names.push_back({std::string(entry->d_name) + '/', type});
      if (type == kFile || type == kLink) names.push_back({entry->d_name, type});
    }
    errno = 0;
  }
  int error = errno;
  ::closedir(dir);
  errno = error;
  return error == 0;
}

bool DirectoryWalker::next(Shortage shortage) {
  close_file();
  while (!levels_.empty()) {
    Level& level = levels_.back();
    if (level.next == level.names.size()) {
      if (level.fd >= 0) ::close(level.fd);
      levels_.pop_back();
      continue;
    }
    if (level.fd < 0) {
      const Visit back = reopen(shortage);
      if (back == Visit::kShort) kind_ = Kind::kNoDescriptor;
      if (back != Visit::kNothing) return true;
    }
    // Passed only once it is visited: a step short of a descriptor tries it again.
    const std::size_t at = levels_.size() - 1;
    const Name name = levels_[at].names[levels_[at].next];
    path_.resize(levels_[at].path_size);
    path_ += name.key;
    const Visit visited = visit(at, name, shortage);
    if (visited == Visit::kShort) {
      kind_ = Kind::kNoDescriptor;
      return true;
    }
    ++levels_[at].next;
    if (visited == Visit::kStep) return true;
  }
  return false;
}

// Opens the file or enters the directory below the level at; kStep when this gives a step to
// report.
DirectoryWalker::Visit DirectoryWalker::visit(std::size_t at, const Name& name, Shortage shortage) {
  const int dir_fd = levels_[at].fd;
  if (name.type != kDirectory) return open_file(dir_fd, name.key, name.type == kLink, shortage);
  std::string entry = name.key;
  entry.pop_back();
  const int fd = open_directory(dir_fd, entry.c_str());
  if (fd < 0 && short_of_descriptors(shortage, errno)) return Visit::kShort;
  if (fd < 0) errno_ = errno;
  const Visit entered = fd < 0 ? Visit::kStep : enter(fd, shortage);
  if (entered == Visit::kStep) {
    path_.pop_back();
    kind_ = Kind::kDirectoryFailed;
  }
  return entered;
}

// Opens the deepest directories again after the walk came back to one that was closed: from
// the top down, one name at a time, never through a symbolic link, and each must be the
// directory it was. kStep when one cannot be reached: it is given as a directory that
// cannot be read, and the walk goes on above it. kShort leaves the levels as they were.
DirectoryWalker::Visit DirectoryWalker::reopen(Shortage shortage) {
  const std::size_t first =
      levels_.size() > open_directories_ ? levels_.size() - open_directories_ : 0;
  int above = -1;
  for (std::size_t i = 0; i < levels_.size(); ++i) {
    Level& level = levels_[i];
    int fd = level.fd;
    if (fd < 0 && i == 0) {
      fd = open_top();
    } else if (fd < 0) {
      const std::size_t start = levels_[i - 1].path_size;
      const std::string name = path_.substr(start, level.path_size - 1 - start);
      fd = open_directory(above, name.c_str());
    }
    int error = errno;
    if (fd < 0 && short_of_descriptors(shortage, error)) {
      if (above >= 0 && i - 1 < first) ::close(above);
      return Visit::kShort;
    }
    if (fd >= 0 && identity_of(fd) != level.identity) {
      ::close(fd);
      fd = -1;
      error = ENOENT;  // moved away or put in another's place
    }
    if (above >= 0 && i - 1 < first) ::close(above);
    if (fd < 0) {
      errno_ = error;
      path_.resize(level.path_size - 1);
      kind_ = Kind::kDirectoryFailed;
      for (std::size_t j = i + 1; j < levels_.size(); ++j)
        if (levels_[j].fd >= 0) ::close(levels_[j].fd);
      levels_.resize(i);
      return Visit::kStep;
    }
    if (i >= first) level.fd = fd;
    above = fd;
  }
  return Visit::kNothing;
}

DirectoryWalker::Visit DirectoryWalker::open_file(int dir_fd, const std::string& name, bool link,
                                                  Shortage shortage) {
  if (link) {
    // A link to a regular file is a list, and one whose target cannot be reached (missing, a
    // loop, closed) a list that cannot be opened; a link to anything else is no list.
    struct stat target;
    if (::fstatat(dir_fd, name.c_str(), &target, 0) != 0) {
      errno_ = errno;
      kind_ = Kind::kListFailed;
      return Visit::kStep;
    }
    if (!S_ISREG(target.st_mode)) return Visit::kNothing;
  }
  // Non-blocking, so that a FIFO put in the file's place since readdir cannot stop the walk.
  int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (link ? 0 : O_NOFOLLOW);
  int fd = ::openat(dir_fd, name.c_str(), flags);
  if (fd < 0 && short_of_descriptors(shortage, errno)) return Visit::kShort;
  if (fd < 0) {
    errno_ = errno;
    kind_ = Kind::kListFailed;
    return Visit::kStep;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || excluded({st.st_dev, st.st_ino})) {
    ::close(fd);
    return Visit::kNothing;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file_fd_ = fd;
  kind_ = Kind::kList;
  return Visit::kStep;
}

bool DirectoryWalker::excluded(FileIdentity file) const {
  return std::find(excluded_.begin(), excluded_.end(), file) != excluded_.end();
}

void DirectoryWalker::close_file() {
  if (file_fd_ >= 0) ::close(file_fd_);
  file_fd_ = -1;
}

}  // namespace zeb
