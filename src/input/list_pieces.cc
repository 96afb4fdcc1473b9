#include "input/list_pieces.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/list_format.h"

namespace zeb {

namespace {

// Lines are short: a cut is mostly found in the first look.
constexpr std::size_t kLookAhead = 4096;

long pread_some(int fd, char* buffer, std::size_t size, std::uint64_t at) {
  while (true) {
    const ssize_t n = ::pread(fd, buffer, size, static_cast<off_t>(at));
    if (n >= 0 || errno != EINTR) return static_cast<long>(n);
  }
}

}  // namespace

// A line is indented when it starts with kIndent blanks and goes on after them: the byte
// after the blanks (maybe its line end) belongs to it.
std::optional<std::uint64_t> line_cut(int fd, std::uint64_t offset) {
  if (offset == 0) return 0;
  char window[kLookAhead + kIndent + 1];
  std::uint64_t base = offset - 1;  // the byte before a line start is a line feed
  while (true) {
    const long got = pread_some(fd, window, sizeof window, base);
    if (got < 0) return std::nullopt;
    const auto n = static_cast<std::size_t>(got);
    // Line starts are looked at only where the blanks after them are in the window, unless
    // the file ends within it.
    const bool last = n < sizeof window;
    const std::size_t seen = last ? n : kLookAhead;
    for (std::size_t i = 0; i < seen; ++i) {
      if (window[i] != '\n') continue;
      const std::size_t line = i + 1;
      if (line == n) return base + line;  // the end of the file
      const bool indented =
          n - line > kIndent && std::memcmp(window + line, "              ", kIndent) == 0;
      if (!indented) return base + line;
    }
    if (last) return base + n;
    base += seen;
  }
}

bool PieceSource::find_ends() {
  found_ = true;
  const auto begin = line_cut(fd_, n_ * cut_.piece_size);
  std::optional<std::uint64_t> end = ~std::uint64_t{0};
  if (n_ + 1 < cut_.count()) end = line_cut(fd_, (n_ + 1) * cut_.piece_size);
  if (!begin || !end) {
    errno_ = errno;
    return false;
  }
  at_ = *begin;
  end_ = *end;
  return true;
}

long PieceSource::read(char* buffer, std::size_t size) {
  if (!found_ && !find_ends()) return -1;
  if (errno_ != 0) return -1;
  if (at_ >= end_) return 0;
  if (end_ - at_ < size) size = static_cast<std::size_t>(end_ - at_);
  const long n = pread_some(fd_, buffer, size, at_);
  if (n < 0) {
    errno_ = errno;
    return -1;
  }
  at_ += static_cast<std::uint64_t>(n);
  return n;
}

std::string PieceSource::error() const {
  return errno_ != 0 ? std::strerror(errno_) : "";
}

}  // namespace zeb
