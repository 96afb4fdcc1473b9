// The rules of the file-list format that the reader, the scanner, the entry buffer and the
// matcher share, written once.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace zeb {

// A line as read holds at most 199 bytes and never goes past the first LF; the rest of a
// longer line is read as the next line.
inline constexpr std::size_t kMaxLine = 199;

// An entry keeps its first 30 lines; later ones are dropped.
inline constexpr std::size_t kMaxEntryLines = 30;

// A line that starts with 14 blanks and goes on past them continues the open entry (else it
// is an other line); it is never a head line.
inline constexpr std::size_t kIndent = 14;

inline bool is_indented(const char* line, std::size_t size) {
  return size > kIndent && std::memcmp(line, "              ", kIndent) == 0;
}

// A head line's file name is what stands before its first '.', at most 79 characters of it.
inline constexpr std::size_t kNameWidth = 79;

inline std::size_t file_name_length(const char* head, std::size_t size) {
  const auto* dot = static_cast<const char*>(std::memchr(head, '.', size));
  const std::size_t name = dot == nullptr ? size : static_cast<std::size_t>(dot - head);
  return name < kNameWidth ? name : kNameWidth;
}

}  // namespace zeb
