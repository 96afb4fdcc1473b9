// Reads the file list in large blocks and cuts its lines in place: a line as read holds at
// most 199 bytes and never goes past the first LF; a longer line comes in pieces of 199.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "base/list_format.h"

namespace zeb {

class EntryBuffer;
class ListSource;

// One line as read from the list.
struct Piece {
  char* start = nullptr;
  std::size_t raw_size = 0;  // bytes it takes from the list
  std::size_t size = 0;      // its length as a line: a CR after its first byte ends it
};

// Where the CRs and LFs of a block stand, marked once, so that cutting a line, or walking back
// to the start of one, looks up a few bits. CRs turned into LFs stay marked. A block may be
// marked from its end on only as far as it is looked at (map_later): a block where few lines
// are cut is hardly marked.
class BreakMap {
 public:
  // Marks every CR and LF in [begin, end).
  void map(const char* begin, const char* end);
  // The block is [begin, end), nothing of it marked yet: from here on the marked part is the
  // block from a place on to its end. Walking back (last_line_feed) marks on the way; a line is
  // cut (next) only where cover has marked it.
  void map_later(const char* begin, const char* end);
  // Marks the block from p on.
  void cover(const char* p) {
    if (static_cast<std::size_t>(p - begin_) < marked_from_) mark_from(p);
  }
  // The first CR or LF in [p, limit), or limit; both within the block mapped, p marked.
  const char* next(const char* p, const char* limit) const {
    const auto at = static_cast<std::size_t>(p - begin_);
    const auto stop = static_cast<std::size_t>(limit - begin_);
    assert(at >= marked_from_);
    std::size_t word = at / 64;
    std::uint64_t bits = words_[word] & (~std::uint64_t{0} << (at % 64));
    while (bits == 0) {
      if (++word * 64 >= stop) return limit;
      bits = words_[word];
    }
    const std::size_t found = word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
    return found < stop ? begin_ + found : limit;
  }
  // The last LF in [floor, p), or nullptr; both within the block mapped. Marks what it looks
  // at, and so the line after the LF (or at floor) that is cut next.
  const char* last_line_feed(const char* floor, const char* p) {
    if (p <= floor) {
      cover(floor);
      return nullptr;
    }
    const auto low = static_cast<std::size_t>(floor - begin_);
    const auto at = static_cast<std::size_t>(p - begin_) - 1;  // the last byte looked at
    std::size_t word = at / 64;
    if (word * 64 < marked_from_) mark_from(begin_ + word * 64);
    std::uint64_t bits = words_[word] & (~std::uint64_t{0} >> (63 - at % 64));
    while (true) {
      while (bits != 0) {
        const std::size_t found = word * 64 + 63 - static_cast<std::size_t>(__builtin_clzll(bits));
        if (found < low) return nullptr;
        if (begin_[found] == '\n') return begin_ + found;
        bits &= ~(std::uint64_t{1} << (found % 64));
      }
      if (word * 64 <= low) return nullptr;
      if (--word * 64 < marked_from_) mark_from(begin_ + word * 64);
      bits = words_[word];
    }
  }

 private:
  // Marks from the start of the 4 KB that hold p up to what is marked.
  [[gnu::noinline]] void mark_from(const char* p);

  const char* begin_ = nullptr;
  std::size_t size_ = 0;
  // Bytes from here on are marked (a multiple of 64, or size_).
  std::size_t marked_from_ = 0;
  std::vector<std::uint64_t> words_;  // bit i % 64 of word i / 64 for begin_ + i
};

// Cuts the line that starts at start, its line end looked up in breaks, the map of the
// block. False when it may go on past end: no LF within reach and fewer than 199 bytes
// there while more of the list may follow.
inline bool cut_piece(char* start, const char* end, bool at_eof, Piece& piece,
                      const BreakMap& breaks) {
  std::size_t avail = static_cast<std::size_t>(end - start);
  if (avail == 0) return false;
  const char* limit = start + (avail < kMaxLine ? avail : kMaxLine);
  // A CR in the first position neither ends the line nor counts for the CR rule.
  const char* at = *start == '\n' ? start : breaks.next(start + 1, limit);
  const char* cr = nullptr;
  if (at < limit && *at == '\r') {
    cr = at;
    at =
        at + 1 < limit && at[1] == '\n'
            ? at + 1
            : static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(limit - at)));
    if (at == nullptr) at = limit;
  }
  if (at < limit) {
    piece.raw_size = static_cast<std::size_t>(at - start) + 1;
  } else if (limit - start == static_cast<std::ptrdiff_t>(kMaxLine) || at_eof) {
    piece.raw_size = static_cast<std::size_t>(limit - start);
  } else {
    return false;
  }
  piece.start = start;
  piece.size = cr == nullptr ? piece.raw_size : static_cast<std::size_t>(cr - start) + 1;
  return true;
}

// The line of a piece with the CR rule applied: a CR after the first position becomes LF
// and ends the line (written into the block).
inline std::string_view piece_line(const Piece& piece) {
  if (piece.size > 1 && piece.start[piece.size - 1] == '\r') piece.start[piece.size - 1] = '\n';
  return {piece.start, piece.size};
}

// The start of the line read that holds the byte at p (or would, p being the end of the
// bytes), given that floor, at or before p, starts a line. Lines of one physical line line
// up 199 bytes apart from its start.
inline const char* piece_holding(const char* p, const char* floor, BreakMap& breaks) {
  const char* lf = breaks.last_line_feed(floor, p);
  const char* line_start = lf == nullptr ? floor : lf + 1;
  return line_start + (static_cast<std::size_t>(p - line_start) / kMaxLine) * kMaxLine;
}

// The start of the line read just before the one at start, given that floor, at or before
// it, also starts a line.
inline const char* previous_piece(const char* start, const char* floor, BreakMap& breaks) {
  return piece_holding(start - 1, floor, breaks);  // the last byte of the previous line
}

// The start of the first line in [begin, end) that is not whole yet (end at the end of
// the list); begin must start a line.
const char* first_open_piece(const char* begin, const char* end, bool at_eof, BreakMap& breaks);

class LineReader {
 public:
  static constexpr std::size_t kBlockSize = 1 << 18;

  explicit LineReader(ListSource& source, std::size_t block_size = kBlockSize);

  // The bytes read and not yet consumed; begin() always starts a line.
  char* begin() { return buffer_.get() + pos_; }
  char* end() { return buffer_.get() + end_; }
  bool at_eof() const { return eof_; }
  // Everything before p (a line start within the window) is done with.
  void consume_to(const char* p) { pos_ = static_cast<std::size_t>(p - buffer_.get()); }

  // Moves what is left to the front and reads on behind it. Lines the entry still holds
  // are copied into it first. Sets at_eof() at the end of the list or on a read error.
  void refill(EntryBuffer& entry);

  bool failed() const { return failed_; }
  // Whether the bytes read so far end with a line feed (or none were read): the last line
  // read is whole.
  bool line_ended() const { return line_ended_; }

 private:
  ListSource& source_;
  // Left unfilled: only what read() puts there is ever looked at.
  std::size_t size_;
  std::unique_ptr<char[]> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  bool failed_ = false;
  bool line_ended_ = true;
};

}  // namespace zeb
