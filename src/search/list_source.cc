#include "search/list_source.h"

#include <unistd.h>

#include <cerrno>

namespace zeb {

long DescriptorSource::read(char* buffer, std::size_t size) {
  while (true) {
    ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    errno_ = errno;
    return -1;
  }
}

}  // namespace zeb
