#include "input/list_pieces.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/list_format.h"
#include "base/vector_width.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zeb {

namespace {

// Lines are short: an end is mostly found in a first short look; where it is not, the look
// goes on in windows that stay in the cache.
constexpr std::size_t kFirstLook = 4096;
constexpr std::size_t kWindow = std::size_t{128} << 10;

long pread_some(int fd, char* buffer, std::size_t size, std::uint64_t at) {
  while (true) {
    const ssize_t n = ::pread(fd, buffer, size, static_cast<off_t>(at));
    if (n >= 0 || errno != EINTR) return static_cast<long>(n);
  }
}

// Where the data of the file go on at or after at: at itself where there is no hole there
// (or the file system does not tell), the file's size when none follow.
std::uint64_t data_from(int fd, std::uint64_t at, std::uint64_t size) {
  const off_t data = ::lseek(fd, static_cast<off_t>(at), SEEK_DATA);
  if (data >= 0)
    return static_cast<std::uint64_t>(data) > at ? static_cast<std::uint64_t>(data) : at;
  return errno == ENXIO && size > at ? size : at;
}

// The kIndent blanks of an indented line, compared eight bytes at a time.
bool blanks_at(const char* p) {
  static_assert(kIndent > 8 && kIndent <= 16);
  constexpr std::uint64_t kBlanks = 0x2020202020202020;
  std::uint64_t head = 0;
  std::uint64_t tail = 0;
  std::memcpy(&head, p, 8);
  std::memcpy(&tail, p + kIndent - 8, 8);
  return head == kBlanks && tail == kBlanks;
}

}  // namespace

// A line is indented when it starts with kIndent blanks and goes on after them: the byte
// after the blanks (maybe its line end) belongs to it.
namespace {

// Whether the line that starts at line ends a piece's look: the end of the window, or a line
// that is not indented (0), or neither (1).
int at_line(const char* window, std::size_t n, std::size_t line) {
  if (line >= n) return -1;
  return n - line <= kIndent || !blanks_at(window + line) ? 0 : 1;
}

}  // namespace

std::optional<std::size_t> first_cut_bytes(const char* window, std::size_t n, std::size_t seen) {
  const char* at = window;
  const char* const end = window + seen;
  while ((at = static_cast<const char*>(
              std::memchr(at, '\n', static_cast<std::size_t>(end - at)))) != nullptr) {
    const auto line = static_cast<std::size_t>(at - window) + 1;
    const int is = at_line(window, n, line);
    if (is < 0) return std::nullopt;
    if (is == 0) return line;
    ++at;
  }
  return std::nullopt;
}

// Sixty-four places at a time: an indented stretch has a line feed in most of them.
std::optional<std::size_t> first_cut_sse2(const char* window, std::size_t n, std::size_t seen) {
#if defined(__SSE2__)
  const __m128i feed = _mm_set1_epi8('\n');
  auto feeds = [&](std::size_t at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window + at));
    return static_cast<std::uint64_t>(
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, feed))));
  };
  std::size_t at = 0;
  for (; at + 64 <= seen; at += 64) {
    std::uint64_t marks =
        feeds(at) | feeds(at + 16) << 16 | feeds(at + 32) << 32 | feeds(at + 48) << 48;
    for (; marks != 0; marks &= marks - 1) {
      const std::size_t line = at + static_cast<std::size_t>(__builtin_ctzll(marks)) + 1;
      const int is = at_line(window, n, line);
      if (is < 0) return std::nullopt;
      if (is == 0) return line;
    }
  }
  const std::optional<std::size_t> rest = first_cut_bytes(window + at, n - at, seen - at);
  if (rest) return at + *rest;
  return std::nullopt;
#else
  return first_cut_bytes(window, n, seen);
#endif
}

std::optional<std::size_t> first_cut(const char* window, std::size_t n, std::size_t seen) {
  return vector_width() >= 16 ? first_cut_sse2(window, n, seen) : first_cut_bytes(window, n, seen);
}

PieceBounds::PieceBounds(int fd, PieceCut cut, std::size_t in_flight)
    : fd_(fd), cut_(cut), starts_(in_flight + 2, 0) {}

// The piece that starts at start ends at the first line that can begin a piece at or after
// the next nominal start.
void PieceBounds::open_after(std::uint64_t start) {
  open_ = OpenEnd{};
  const std::uint64_t size = cut_.piece_size;
  const std::uint64_t next = size == 0 ? cut_.size : (start / size + 1) * size;
  if (next >= cut_.size) {
    open_.end = kToTheEnd;
  } else {
    open_.clear = next;
  }
}

// Every look begins where no end has been found before it, so whatever end one finds is the
// end; one that comes after another has looked further only adds what lies beyond.
std::uint64_t PieceBounds::past_hole(std::uint64_t at) const {
  return data_from(fd_, at, cut_.size);
}

void PieceBounds::record(const Look& look) {
  bytes_looked_ += look.bytes;
  // A reader's look at the end of a piece that another has found before the next was taken.
  if (look.n + 1 != taken_ || open_.end || open_.error != 0) return;
  if (look.error != 0) {
    open_.error = look.error;
  } else if (look.end) {
    open_.end = look.end;
  } else if (look.clear > open_.clear) {
    open_.clear = look.clear;
  }
}

void PieceBounds::look_ahead(std::unique_lock<std::mutex>& hold, std::vector<char>& scratch) {
  const std::size_t seen = open_.first ? kFirstLook : kWindow;
  open_.first = false;
  // The byte before a line start is a line feed.
  const std::uint64_t base = open_.clear - 1;
  Look look;
  look.n = taken_ - 1;
  hold.unlock();
  if (scratch.size() < seen + kIndent + 1) scratch.resize(kWindow + kIndent + 1);
  const long got = pread_some(fd_, scratch.data(), seen + kIndent + 1, base);
  if (got < 0) {
    look.error = errno;
  } else {
    look.bytes = static_cast<std::size_t>(got);
    // Line starts are looked at only where the blanks after them are in the window, unless
    // the file ends within it.
    const bool last = look.bytes < seen + kIndent + 1;
    const std::optional<std::size_t> cut =
        first_cut(scratch.data(), look.bytes, last ? look.bytes : seen);
    if (cut) {
      look.end = base + *cut;
    } else if (last) {
      look.end = kToTheEnd;
    } else {
      look.clear = base + seen + 1;
      // A hole of the file holds zeros, no line feed: no line starts in it but where the byte
      // before it is one.
      if (scratch[seen] != '\n') look.clear = past_hole(look.clear);
    }
  }
  hold.lock();
  record(look);
}

std::optional<std::uint64_t> PieceBounds::take_next(StopCheck& stop, std::vector<char>& scratch) {
  std::unique_lock<std::mutex> hold(lock_);
  std::uint64_t start = 0;
  if (taken_ > 0) {
    while (!open_.end && open_.error == 0) {
      hold.unlock();
      const bool stops = stop.should_stop();
      hold.lock();
      if (stops) return std::nullopt;
      if (!open_.end && open_.error == 0) look_ahead(hold, scratch);
    }
    if (open_.error != 0 || *open_.end == kToTheEnd) return std::nullopt;
    start = *open_.end;
  }
  starts_[taken_ % starts_.size()] = start;
  ++taken_;
  open_after(start);
  return start;
}

PieceBounds::Limit PieceBounds::limit(std::uint64_t n, std::uint64_t at) const {
  std::lock_guard<std::mutex> hold(lock_);
  if (n + 1 < taken_) return {.end = starts_[(n + 1) % starts_.size()], .final = true};
  if (open_.error != 0) return {.error = open_.error};
  if (open_.end) return {.end = *open_.end, .final = true};
  if (at < open_.clear) return {.end = open_.clear};
  return {.end = at, .first = open_.first};
}

void PieceBounds::found(const Look& look, bool first) {
  std::lock_guard<std::mutex> hold(lock_);
  if (first && look.n + 1 == taken_) open_.first = false;
  record(look);
}

std::uint64_t PieceBounds::looked() const {
  std::lock_guard<std::mutex> hold(lock_);
  return bytes_looked_;
}

long PieceSource::fail(int error) {
  errno_ = error;
  return -1;
}

long PieceSource::read(char* buffer, std::size_t size) {
  if (errno_ != 0) return -1;
  while (at_ >= limit_) {
    if (final_) return 0;
    const PieceBounds::Limit limit = bounds_.limit(n_, at_);
    if (limit.error != 0) return fail(limit.error);
    limit_ = limit.end;
    final_ = limit.final;
    if (!final_ && limit_ == at_) return read_looking(buffer, size, limit.first);
  }
  if (limit_ - at_ < size) size = static_cast<std::size_t>(limit_ - at_);
  const long n = pread_some(bounds_.fd(), buffer, size, at_);
  if (n < 0) return fail(errno);
  if (n > 0) before_ = buffer[n - 1];
  at_ += static_cast<std::uint64_t>(n);
  return n;
}

// The line start at at_ (after the byte before it) and those after the line feeds read, as
// far as their blanks were read too, or to the end of the file. A small block is looked at
// through a window of its own.
long PieceSource::read_looking(char* buffer, std::size_t size, bool first) {
  // Most ends are found in a first short look: a block read whole for it would be read again.
  if (first && size > kFirstLook) size = kFirstLook;
  char small[64];
  char* const into = size < sizeof small ? small : buffer;
  const std::size_t want = size < sizeof small ? sizeof small : size;
  const long got = pread_some(bounds_.fd(), into, want, at_);
  PieceBounds::Look look;
  look.n = n_;
  if (got < 0) {
    look.error = errno;
    bounds_.found(look, first);
    return fail(look.error);
  }
  const auto n = static_cast<std::size_t>(got);
  look.bytes = n;
  const bool last = n < want;
  const std::size_t seen = last ? n : n - kIndent - 1;
  std::optional<std::size_t> cut;
  if (n > 0 && before_ == '\n' && at_line(into, n, 0) == 0) {
    cut = 0;
  } else if (n > 0) {
    cut = first_cut(into, n, seen);
  }
  std::size_t handed = 0;
  if (cut) {
    handed = *cut;
    look.end = at_ + *cut;
  } else if (last) {
    handed = n;
    look.end = PieceBounds::kToTheEnd;
  } else {
    handed = seen + 1;
    look.clear = at_ + handed;
  }
  bounds_.found(look, first);
  final_ = look.end.has_value();
  limit_ = final_ ? *look.end : look.clear;
  if (handed > size) handed = size;
  if (into != buffer) std::memcpy(buffer, into, handed);
  if (handed > 0) before_ = into[handed - 1];
  at_ += handed;
  return static_cast<long>(handed);
}

std::string PieceSource::error() const {
  return errno_ != 0 ? std::strerror(errno_) : "";
}

}  // namespace zeb
