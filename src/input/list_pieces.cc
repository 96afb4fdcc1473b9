#include "input/list_pieces.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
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
// How long a piece's worker waits for the look ahead before it asks the stop again.
constexpr std::chrono::milliseconds kAskEvery{5};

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
    : fd_(fd), cut_(cut), found_(in_flight + 1) {}

std::uint64_t PieceBounds::count() const {
  const std::uint64_t size = cut_.piece_size;
  return size == 0 ? 1 : (cut_.size + size - 1) / size;
}

// Line starts from clear on, seen of them at the most, their blanks read too.
PieceBounds::Look PieceBounds::look(std::uint64_t clear, std::size_t seen,
                                    std::vector<char>& scratch) {
  if (scratch.size() < seen + kIndent + 1) scratch.resize(kWindow + kIndent + 1);
  // The byte before a line start is a line feed.
  const std::uint64_t base = clear - 1;
  const long got = pread_some(fd_, scratch.data(), seen + kIndent + 1, base);
  Look found;
  if (got < 0) {
    found.error = errno;
    return found;
  }
  const auto n = static_cast<std::size_t>(got);
  bytes_looked_.fetch_add(n, std::memory_order_relaxed);
  // Line starts are looked at only where the blanks after them are in the window, unless the
  // file ends within it.
  found.at_end = n < seen + kIndent + 1;
  if (const auto cut = first_cut(scratch.data(), n, found.at_end ? n : seen)) {
    found.cut = base + *cut;
    return found;
  }
  found.clear = base + (found.at_end ? n : seen) + 1;
  // A hole of the file holds zeros, no line feed: no line starts in it but where the byte
  // before it is one.
  if (!found.at_end && scratch[seen] != '\n') found.clear = data_from(fd_, found.clear, cut_.size);
  return found;
}

PieceBounds::Start PieceBounds::start(std::uint64_t n, std::size_t slot, StopCheck& stop,
                                      std::vector<char>& scratch) {
  Found& found = found_[slot % found_.size()];
  // Its readers look at n before and after what they read: a slot taken over meanwhile is not
  // taken for the piece's.
  found.n.store(~std::uint64_t{0});
  found.is.store(Is::kLooking);
  found.at.store(0);
  found.n.store(n);
  auto publish = [&](Is is, std::uint64_t at) {
    found.at.store(at);
    found.is.store(is);
  };
  if (n == 0) {
    publish(Is::kAt, 0);
    return {.at = 0};
  }
  const std::uint64_t end = stretch_start(n + 1);
  std::uint64_t clear = stretch_start(n);
  bool first = true;
  while (clear < end) {
    if (ahead_used_.load(std::memory_order_acquire)) {
      // What the look ahead has passed over already is not looked at again, and what it is
      // coming to is waited for.
      std::unique_lock<std::mutex> hold(lock_);
      if (ahead_.from <= clear && clear < ahead_.to) {
        if (ahead_.cut && ahead_.to < end) {
          publish(Is::kAt, ahead_.to);
          return {.at = ahead_.to};
        }
        clear = ahead_.to;
        continue;
      }
      if (ahead_.looking && ahead_.from <= clear) {
        ahead_moved_.wait_for(hold, kAskEvery);
        hold.unlock();
        if (stop.should_stop()) return {};
        continue;
      }
    }
    if (stop.should_stop()) return {};
    const std::uint64_t left = end - clear;
    const std::size_t window = first ? kFirstLook : kWindow;
    first = false;
    const Look seen = look(clear, left < window ? static_cast<std::size_t>(left) : window, scratch);
    if (seen.error != 0) return {.at = std::nullopt, .error = seen.error};
    // At the end of the file the look may go past the stretch.
    if (seen.cut && *seen.cut < end) {
      publish(Is::kAt, *seen.cut);
      return {.at = *seen.cut};
    }
    if (seen.cut || seen.at_end) break;
    clear = seen.clear;
  }
  publish(Is::kEmpty, 0);
  return {};
}

void PieceBounds::look_on(std::uint64_t n, StopCheck& stop, std::vector<char>& scratch) {
  {
    const std::uint64_t clear = stretch_start(n + 1);
    std::lock_guard<std::mutex> hold(lock_);
    if (ahead_.looking || ahead_.to > clear || clear >= cut_.size) return;
    ahead_ = Stretch{.from = clear, .to = clear, .cut = false, .looking = true};
    ahead_used_.store(true, std::memory_order_release);
  }
  while (true) {
    std::uint64_t clear = 0;
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (ahead_.cut || ahead_.to == kToTheEnd) break;
      clear = ahead_.to;
    }
    if (stop.should_stop()) break;
    const Look seen = look(clear, kWindow, scratch);
    if (seen.error != 0) break;
    std::lock_guard<std::mutex> hold(lock_);
    extend_ahead(clear, seen);
  }
  std::lock_guard<std::mutex> hold(lock_);
  ahead_.looking = false;
  ahead_moved_.notify_all();
}

// A look from clear on, where clear is within what the look ahead has come to or at its end,
// adds what it found: no line that begins a piece before it ends, or the first such line.
void PieceBounds::extend_ahead(std::uint64_t clear, const Look& seen) {
  if (ahead_.cut || ahead_.to == kToTheEnd || clear < ahead_.from || clear > ahead_.to) return;
  if (seen.cut) {
    ahead_.to = *seen.cut;
    ahead_.cut = true;
  } else if (seen.at_end) {
    ahead_.to = kToTheEnd;
  } else if (seen.clear > ahead_.to) {
    ahead_.to = seen.clear;
  }
  // The workers that wait for it are woken when it ends: they look again now and then.
  if (ahead_.cut || ahead_.to == kToTheEnd) ahead_moved_.notify_all();
}

void PieceBounds::reader_looked(std::uint64_t clear, const Look& seen) {
  if (!ahead_used_.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> hold(lock_);
  extend_ahead(clear, seen);
}

bool PieceBounds::known_empty(std::uint64_t n) const {
  if (!ahead_used_.load(std::memory_order_acquire)) return false;
  std::lock_guard<std::mutex> hold(lock_);
  return ahead_.from <= stretch_start(n) && stretch_start(n + 1) <= ahead_.to;
}

bool PieceBounds::ahead_from(std::uint64_t& clear, Limit& limit) const {
  if (!ahead_used_.load(std::memory_order_acquire)) return false;
  std::lock_guard<std::mutex> hold(lock_);
  if (clear < ahead_.from || clear > ahead_.to || (clear == ahead_.to && !ahead_.cut)) return false;
  if (ahead_.cut || ahead_.to == kToTheEnd) {
    limit = {.end = ahead_.to, .final = true};
  } else {
    clear = ahead_.to;
  }
  return true;
}

PieceBounds::Limit PieceBounds::limit(std::uint64_t n, std::uint64_t at) const {
  const std::uint64_t nominal = stretch_start(n + 1);
  if (n + 1 >= count()) return {.end = kToTheEnd, .final = true};
  if (at < nominal) return {.end = nominal};
  // From its nominal end on, the piece ends at the first line that can begin one: the start
  // of a piece after it, or one that the look ahead or the reader itself finds. No such line
  // stands between nominal and at.
  std::uint64_t clear = at;
  while (true) {
    const std::uint64_t m = clear / cut_.piece_size;
    if (m >= count()) return {.end = kToTheEnd, .final = true};
    bool next = false;
    for (const Found& found : found_) {
      if (found.n.load() != m) continue;
      const Is is = found.is.load();
      const std::uint64_t start = found.at.load();
      if (found.n.load() != m) break;
      if (is == Is::kAt && start >= clear) return {.end = start, .final = true};
      if (is == Is::kEmpty) {
        clear = stretch_start(m + 1);
        next = true;
      }
      break;
    }
    if (next) continue;
    Limit ahead;
    if (!ahead_from(clear, ahead)) break;
    if (ahead.final) return ahead;
  }
  return {.end = clear, .first = clear == nominal};
}

std::uint64_t PieceBounds::looked() const {
  return bytes_looked_.load(std::memory_order_relaxed);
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
  if (got < 0) return fail(errno);
  const auto n = static_cast<std::size_t>(got);
  const bool last = n < want;
  const std::size_t seen = last ? n : n - kIndent - 1;
  std::optional<std::size_t> cut;
  if (n > 0 && before_ == '\n' && at_line(into, n, 0) == 0) {
    cut = 0;
  } else if (n > 0) {
    cut = first_cut(into, n, seen);
  }
  std::size_t handed = 0;
  PieceBounds::Look look;
  if (cut) {
    handed = *cut;
    final_ = true;
    limit_ = at_ + *cut;
    look.cut = limit_;
  } else if (last) {
    handed = n;
    final_ = true;
    limit_ = PieceBounds::kToTheEnd;
    look.at_end = true;
  } else {
    handed = seen + 1;
    limit_ = at_ + handed;
    look.clear = limit_;
  }
  bounds_.reader_looked(at_, look);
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
