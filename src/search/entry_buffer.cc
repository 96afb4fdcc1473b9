#include "search/entry_buffer.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/vector_width.h"

namespace zeb {

void EntryBuffer::add(std::string_view line) {
  if (count_ >= kMaxLines) return;
  lines_[count_] = line.data();
  sizes_[count_] =
      static_cast<std::uint16_t>(line.size() < kLineCapacity ? line.size() : kLineCapacity);
  ++count_;
}

void EntryBuffer::pin() {
  for (std::size_t i = 0; i < count_; ++i) {
    char* own = storage_[i].data();
    if (lines_[i] != own) {
      std::memmove(own, lines_[i], sizes_[i]);
      lines_[i] = own;
    }
  }
}

char* EntryBuffer::slot(std::size_t i) {
  char* own = storage_[i].data();
  if (lines_[i] != own) {
    std::memmove(own, lines_[i], sizes_[i]);
    lines_[i] = own;
  }
  return own;
}

void EntryBuffer::set_size(std::size_t i, std::size_t size) {
  sizes_[i] = static_cast<std::uint16_t>(size < kLineCapacity ? size : kLineCapacity);
}

namespace {

// Whether [p, p + n) holds c; the ranges looked at are mostly a few bytes long.
bool has_byte(const char* p, std::size_t n, char c) {
  for (std::size_t i = 0; i < n; ++i)
    if (p[i] == c) return true;
  return false;
}

// A head line names a file: its first '.' stands within the first nine characters with no
// blank before it and a blank somewhere after it; or the line starts with a blank and its
// first '.' stands within the first ten characters with no further blank before it.
bool is_head_line(std::string_view line) {
#if defined(__SSE2__)
  // Most lines are longer than 16 bytes: their first 16 answer at once.
  if (line.size() >= 16 && vector_width() >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data()));
    const auto dots =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('.'))));
    const auto blanks =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' '))));
    if ((dots & 0x3FF) == 0) return false;
    const auto dot = static_cast<unsigned>(__builtin_ctz(dots));
    if ((blanks & ((1u << dot) - 1) & ~1u) != 0) return false;  // a blank inside the name
    if ((blanks & 1) != 0) return true;
    if (dot >= 9) return false;
    if ((blanks >> (dot + 1)) != 0) return true;
    return has_byte(line.data() + 16, line.size() - 16, ' ');
  }
#endif
  const std::size_t near = line.size() < 10 ? line.size() : 10;
  std::size_t dot = 0;
  bool blank_inside = false;  // a blank after the first character and before the '.'
  for (; dot < near && line[dot] != '.'; ++dot)
    if (dot > 0 && line[dot] == ' ') blank_inside = true;
  if (dot == near || blank_inside) return false;
  if (line[0] == ' ') return true;
  return dot < 9 && has_byte(line.data() + dot + 1, line.size() - dot - 1, ' ');
}

}  // namespace

LineKind classify_line(std::string_view line, bool entry_open) {
  // An indented line has no '.' among its first ten characters: it is never a head line,
  // and it is looked at first as most lines of an entry are such.
  if (is_indented(line.data(), line.size()))
    return entry_open ? LineKind::kContinuation : LineKind::kOther;
  return is_head_line(line) ? LineKind::kHead : LineKind::kOther;
}

}  // namespace zeb
