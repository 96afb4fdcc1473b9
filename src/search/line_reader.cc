/*
 * Splits a list's raw bytes into lines in two halves that meet in the caller. The reader keeps a
 * window of unread bytes, and refilling slides the unconsumed tail to the front and reads behind
 * it. The break map holds one bit per byte of that window and is filled backwards from its end, by
 * whichever routine suits the vector width. Since a refill moves the bytes, the block must be
 * mapped again after it.
 */
#include "search/line_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "base/vector_width.h"
#include "search/entry_buffer.h"
#include "search/list_source.h"

namespace zeb {

namespace {

#if defined(__x86_64__)
__attribute__((target("avx512bw"))) void map_avx512(const char* p, std::size_t size,
                                                    std::uint64_t* words) {
  const __m512i lf = _mm512_set1_epi8('\n'), cr = _mm512_set1_epi8('\r');
  std::size_t at = 0;
  for (; size - at >= 64; at += 64) {
    const __m512i v = _mm512_loadu_si512(p + at);
    words[at / 64] = _mm512_cmpeq_epi8_mask(v, lf) | _mm512_cmpeq_epi8_mask(v, cr);
  }
  if (at < size) {
    // The shift stays below 64 because the loop has taken every full word. The masked load leaves
    // bytes past the block's end untouched.
    const __mmask64 inside = (std::uint64_t{1} << (size - at)) - 1;
    const __m512i v = _mm512_maskz_loadu_epi8(inside, p + at);
    words[at / 64] =
        _mm512_mask_cmpeq_epi8_mask(inside, v, lf) | _mm512_mask_cmpeq_epi8_mask(inside, v, cr);
  }
}

__attribute__((target("avx2"))) void map_avx2(const char* p, std::size_t size,
                                              std::uint64_t* words) {
  const __m256i lf = _mm256_set1_epi8('\n'), cr = _mm256_set1_epi8('\r');
  // The result is made unsigned because a mark on byte 31 would otherwise sign-extend over the
  // upper half of the word.
  auto half = [&](const char* q) __attribute__((target("avx2"))) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
    return static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(v, lf), _mm256_cmpeq_epi8(v, cr))));
  };
  std::size_t at = 0;
  for (; size - at >= 64; at += 64)
    words[at / 64] = half(p + at) | std::uint64_t{half(p + at + 32)} << 32;
  for (; at < size; ++at)
    if (p[at] == '\n' || p[at] == '\r') words[at / 64] |= std::uint64_t{1} << (at % 64);
}
#endif

void map_bytes(const char* p, std::size_t size, std::uint64_t* words) {
  for (std::size_t at = 0; at < size; ++at)
    if (p[at] == '\n' || p[at] == '\r') words[at / 64] |= std::uint64_t{1} << (at % 64);
}

}  // namespace

void BreakMap::map(const char* begin, const char* end) {
  map_later(begin, end);
  cover(begin);
}

void BreakMap::map_later(const char* begin, const char* end) {
  begin_ = begin;
  size_ = static_cast<std::size_t>(end - begin);
  // A word for each 64 bytes, and one for the rest (maybe none): a look past the last byte
  // finds no mark.
  const std::size_t whole = size_ / 64;
  // Words kept from an earlier block hold old marks until mark_from overwrites them, so only the
  // last one, which gets bits added, is cleared here.
  words_.resize(whole + 1);
  words_[whole] = 0;
  marked_from_ = size_;
}

// Needs p before marked_from_. In a block of 10000 bytes, p at 9000 gives from 8192 and size 1808:
// 28 whole words and 16 bytes that go into word 156, the last. Later calls end at a multiple of
// 4096 and have no such rest.
void BreakMap::mark_from(const char* p) {
  constexpr std::size_t kStretch = 4096;
  const std::size_t from = static_cast<std::size_t>(p - begin_) / kStretch * kStretch;
  const std::size_t size = marked_from_ - from;
  const char* bytes = begin_ + from;
  std::uint64_t* words = words_.data() + from / 64;
  marked_from_ = from;
  // The vector versions write every whole word; the rest (only at the block's end) is added to
  // the zero it holds.
#if defined(__x86_64__)
  if (vector_width() == 64) return map_avx512(bytes, size, words);
  if (vector_width() == 32) return map_avx2(bytes, size, words);
#endif
  std::fill(words, words + size / 64, 0);
  map_bytes(bytes, size, words);
}

const char* first_open_piece(const char* begin, const char* end, bool at_eof, BreakMap& breaks) {
  if (at_eof || begin == end) return end;
  // With 450 bytes after the last LF this gives the place 398 bytes in, as two pieces of 199 are
  // already whole.
  return piece_holding(end, begin, breaks);
}

LineReader::LineReader(ListSource& source, std::size_t block_size)
    : source_(source),
      size_((block_size > kMaxLine ? block_size : kMaxLine + 1) + kMaxLine),
      buffer_(new char[size_]) {}

void LineReader::refill(EntryBuffer& entry) {
  // Must come before the move, which overwrites the bytes the entry's lines may point at.
  entry.pin();
  std::size_t left = end_ - pos_;
  std::memmove(buffer_.get(), buffer_.get() + pos_, left);
  pos_ = 0;
  end_ = left;
  if (eof_) return;
  long n = source_.read(buffer_.get() + end_, size_ - end_);
  // A failed read also ends the list, and the bytes already held can still be consumed.
  if (n < 0) failed_ = true;
  if (n <= 0) {
    eof_ = true;
  } else {
    end_ += static_cast<std::size_t>(n);
    line_ended_ = buffer_[end_ - 1] == '\n';
  }
}

}  // namespace zeb
