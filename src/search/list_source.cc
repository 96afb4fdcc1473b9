/*
 * Reads a list from a descriptor, after an optional wait, and keeps a failure's errno for error().
 */
#include "search/list_source.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zeb {

long DescriptorSource::read(char* buffer, std::size_t size) {
  while (true) {
    if (wait_ != nullptr && !wait_->wait_readable(fd_)) {
      errno_ = EINTR;
      return -1;
    }
    ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) return static_cast<long>(n);
    // An interrupted read starts over at the wait, if there is one, which may then give up.
    if (errno == EINTR) continue;
    errno_ = errno;
    return -1;
  }
}

std::string DescriptorSource::error() const {
  return errno_ != 0 ? std::strerror(errno_) : std::string();
}

}  // namespace zeb
