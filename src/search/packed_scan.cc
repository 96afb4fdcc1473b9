/*
 * Finds the earliest place in a block where one of the added terms starts. add enters each term's
 * first bytes in the half-byte tables under its bucket's bit, find runs the block through them,
 * and bucket_hit compares the terms of the buckets that are left, so a table hit is only a
 * candidate. Blocks shorter than one vector step, and machines without the wide vectors, go
 * through find_scalar, which gives the same place. add changes what find reads, so the terms go in
 * before the search.
 */
#include "search/packed_scan.h"

#include "base/vector_width.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zeb {

bool PackedScan::available() {
  return vector_width() >= 32;
}

void PackedScan::add(std::string_view term, bool fold) {
  const std::size_t number = terms_.size();
  terms_.emplace_back(term, fold);
  const TermScan& scan = terms_.back();
  const std::size_t bucket = number % kBuckets;
  buckets_[bucket].push_back(static_cast<std::uint8_t>(number));
  // The packed search may look at no more bytes than the shortest term has. With "ab" and "x",
  // prefix_ is 1 and the table entries made for the 'b' are not consulted; looking at two bytes
  // would lose "x", which has no entry for a second one.
  if (scan.size() < prefix_) prefix_ = scan.size();
  const auto bit = static_cast<std::uint8_t>(1u << bucket);
  for (std::size_t j = 0; j < kPrefix && j < scan.size(); ++j) {
    auto c = static_cast<unsigned char>(scan.text()[j]);
    // A lower-case letter of a folding term is entered in both cases: 'd' (0x64) also sets the bit
    // for 'D' (0x44), under the same low half and the high halves 6 and 4.
    for (unsigned char variant :
         {c, static_cast<unsigned char>(scan.folds() && c >= 'a' && c <= 'z' ? c - 32 : c)}) {
      for (std::size_t lane = 0; lane < 32; lane += 16) {
        tables_[2 * j][lane + (variant & 0x0F)] |= bit;
        tables_[2 * j + 1][lane + (variant >> 4)] |= bit;
      }
    }
  }
}

bool PackedScan::bucket_hit(unsigned buckets, const char* at, const char* end) const {
  for (; buckets != 0; buckets &= buckets - 1) {
    for (std::uint8_t number : buckets_[static_cast<std::size_t>(__builtin_ctz(buckets))]) {
      const TermScan& term = terms_[number];
      // The length is tested first, so a term is compared only where all of it fits before end.
      if (end - at >= static_cast<std::ptrdiff_t>(term.size()) && term.matches_at(at)) return true;
    }
  }
  return false;
}

const char* PackedScan::find(const char* begin, const char* end) const {
  if (terms_.empty() || begin >= end) return nullptr;
  return avx2_ ? find_avx2(begin, end) : find_scalar(begin, end);
}

const char* PackedScan::find_scalar(const char* begin, const char* end) const {
  for (const char* at = begin; at < end; ++at)
    if (bucket_hit((1u << kBuckets) - 1, at, end)) return at;
  return nullptr;
}

#if defined(__x86_64__)

namespace {

// The packed search with the number of looked-at bytes fixed, so that the tables stay in
// registers. Gives the first place whose buckets pass hit(buckets, place).
template <std::size_t kLooked, typename Hit>
__attribute__((target("avx2"))) inline const char* packed_find(const std::uint8_t (*tables)[32],
                                                               const char* begin, const char* end,
                                                               Hit hit) {
  // One step loads 32 bytes at each of kLooked neighbouring offsets: 35 bytes for four. The block
  // must hold at least that many, or last would lie before begin.
  const std::ptrdiff_t reach = static_cast<std::ptrdiff_t>(kLooked - 1 + 32);
  const __m256i low_bits = _mm256_set1_epi8(0x0F);
  __m256i low[kLooked], high[kLooked];
  for (std::size_t j = 0; j < kLooked; ++j) {
    low[j] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tables[2 * j]));
    high[j] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tables[2 * j + 1]));
  }
  // With 50 bytes and four looked at, last is 15: the steps at 0 and 15 cover places 0 to 46.
  // Places seen twice failed the first time, so the hit given is still the earliest.
  const char* last = end - reach;
  const char* p = begin;
  while (true) {
    if (p > last) p = last;  // the last step may overlap the one before it
    __m256i buckets = _mm256_set1_epi8(-1);
    for (std::size_t j = 0; j < kLooked; ++j) {
      __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + j));
      __m256i by_low = _mm256_shuffle_epi8(low[j], _mm256_and_si256(v, low_bits));
      // The shift works on 16-bit units and brings in bits of the neighbouring byte; the mask
      // drops them.
      __m256i by_high =
          _mm256_shuffle_epi8(high[j], _mm256_and_si256(_mm256_srli_epi16(v, 4), low_bits));
      // The halves may come from different terms of one bucket: with "a1" and "i9" in it, "a9"
      // passes too. Hence the full comparison in hit.
      buckets = _mm256_and_si256(buckets, _mm256_and_si256(by_low, by_high));
    }
    auto places = ~static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(buckets, _mm256_setzero_si256())));
    if (places != 0) {
      alignas(32) std::uint8_t bits[32];
      _mm256_store_si256(reinterpret_cast<__m256i*>(bits), buckets);
      for (; places != 0; places &= places - 1) {
        const int i = __builtin_ctz(places);
        if (hit(bits[i], p + i)) return p + i;
      }
    }
    // The places after the last step are too near the end to hold a whole term.
    if (p == last) return nullptr;
    p += 32;
  }
}

}  // namespace

__attribute__((target("avx2"))) const char* PackedScan::find_avx2(const char* begin,
                                                                  const char* end) const {
  if (end - begin < static_cast<std::ptrdiff_t>(prefix_ - 1 + 32)) return find_scalar(begin, end);
  auto hit = [this, end](unsigned buckets, const char* at) { return bucket_hit(buckets, at, end); };
  const std::uint8_t(*tables)[32] = tables_;
  switch (prefix_) {
    case 1:
      return packed_find<1>(tables, begin, end, hit);
    case 2:
      return packed_find<2>(tables, begin, end, hit);
    case 3:
      return packed_find<3>(tables, begin, end, hit);
    default:
      return packed_find<4>(tables, begin, end, hit);
  }
}

#else

const char* PackedScan::find_avx2(const char* begin, const char* end) const {
  return find_scalar(begin, end);
}

#endif

}  // namespace zeb
