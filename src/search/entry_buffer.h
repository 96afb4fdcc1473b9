// File-list lines grouped into entries: a head line naming a file and its continuation lines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/list_format.h"

namespace zeb {

enum class LineKind { kHead, kContinuation, kOther };

// The entry being assembled. Lines are kept as views into the reader's block while it stays
// in memory; pin() copies them into the buffer's own slots before the block is reused.
class EntryBuffer {
 public:
  static constexpr std::size_t kMaxLines = kMaxEntryLines;
  // Translation may refill a slot up to a line's size too.
  static constexpr std::size_t kLineCapacity = kMaxLine;

  std::size_t count() const { return count_; }
  bool open() const { return count_ > 0; }
  std::string_view line(std::size_t i) const { return {lines_[i], sizes_[i]}; }

  // Appends a line while fewer than 30 are held; later lines are dropped.
  void add(std::string_view line);
  void clear() {
    count_ = 0;
    term_seen_ = false;
  }
  // Where the head line stands in the list: 1 + the line feeds before it. Known only while
  // the search counts lines (for the JSON records); 0 otherwise.
  std::uint64_t line_number() const { return line_number_; }
  void set_line_number(std::uint64_t number) { line_number_ = number; }
  // Noted by the reader when it has seen a search term lie wholly inside one of the lines
  // held: matching need not look for the terms again.
  void note_term_seen() { term_seen_ = true; }
  bool term_seen() const { return term_seen_; }
  // Copies every line that still points elsewhere into the buffer's own slots.
  void pin();
  // Writable slot of line i (the line is copied into it first); set_size() records its new
  // length.
  char* slot(std::size_t i);
  void set_size(std::size_t i, std::size_t size);

 private:
  std::array<const char*, kMaxLines> lines_{};
  std::array<std::uint16_t, kMaxLines> sizes_{};
  std::size_t count_ = 0;
  bool term_seen_ = false;
  std::uint64_t line_number_ = 0;
  std::array<std::array<char, kLineCapacity + 1>, kMaxLines> storage_{};
};

// What a line is, given whether an entry is open.
LineKind classify_line(std::string_view line, bool entry_open);

}  // namespace zeb
