#include "search/line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "search/entry_buffer.h"

namespace zeb {

LineReader::LineReader(int fd, std::size_t block_size)
    : fd_(fd), buffer_(block_size + kMaxLine), block_size_(block_size) {}

void LineReader::refill(EntryBuffer& entry) {
  entry.pin();
  std::size_t left = end_ - pos_;
  std::memmove(buffer_.data(), buffer_.data() + pos_, left);
  pos_ = 0;
  end_ = left;
  while (true) {
    ssize_t n = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      failed_ = true;
      errno_ = errno;
    }
    if (n <= 0) {
      eof_ = true;
    } else {
      end_ += static_cast<std::size_t>(n);
    }
    return;
  }
}

bool LineReader::next(EntryBuffer& entry, std::string_view& line) {
  while (true) {
    std::size_t avail = end_ - pos_;
    if (avail == 0 && eof_) return false;
    char* start = buffer_.data() + pos_;
    std::size_t window = avail < kMaxLine ? avail : kMaxLine;
    char* lf = static_cast<char*>(std::memchr(start, '\n', window));
    std::size_t size;
    if (lf != nullptr) {
      size = static_cast<std::size_t>(lf - start) + 1;
    } else if (avail >= kMaxLine || eof_) {
      size = window;
    } else {
      refill(entry);
      continue;
    }
    pos_ += size;
    if (size > 1) {
      char* cr = static_cast<char*>(std::memchr(start + 1, '\r', size - 1));
      if (cr != nullptr) {
        *cr = '\n';
        size = static_cast<std::size_t>(cr - start) + 1;
      }
    }
    line = std::string_view(start, size);
    return true;
  }
}

}  // namespace zeb
