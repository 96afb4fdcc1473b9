#include "search/term_scan.h"

#include <cstdint>

#include "base/case_fold.h"
#include "base/vector_width.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zeb {

namespace {

// How common each byte is in file lists, 0 (never seen) to 255, letters counted in both
// cases; measured on mailbox lists of the nineties. Only the order matters.
constexpr unsigned char kByteFrequency[256] = {
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   140, 0,   0,   131, 0,   0,    //
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   1,   0,   0,   0,   0,   0,    //
    211, 2,   30,  1,   1,   1,   28,  48,  46,  46,  9,   16,  84,  165, 141, 102,  //
    155, 151, 145, 134, 134, 124, 126, 120, 136, 139, 53,  1,   1,   100, 1,   1,    //
    1,   158, 135, 146, 140, 164, 127, 121, 119, 159, 63,  101, 146, 140, 147, 156,  //
    144, 71,  157, 157, 155, 126, 110, 103, 94,  109, 117, 45,  46,  45,  1,   17,   //
    1,   158, 135, 146, 140, 164, 127, 121, 119, 159, 63,  101, 146, 140, 147, 156,  //
    144, 71,  157, 157, 155, 126, 110, 103, 94,  109, 117, 1,   15,  1,   1,   0,    //
    48,  1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,    //
    63,  1,   1,   1,   50,  65,  25,  0,   1,   1,   1,   1,   1,   1,   1,   1,    //
    1,   1,   1,   1,   1,   0,   0,   1,   1,   0,   0,   0,   1,   1,   0,   1,    //
    1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,    //
    0,   0,   1,   0,   0,   0,   0,   0,   1,   1,   0,   0,   0,   17,  0,   0,    //
    44,  16,  0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,    //
    0,   0,   83,  0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,    //
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,    //
};

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool is_lower_letter(char c) {
  return c >= 'a' && c <= 'z';
}

// The offset of the rarest byte of term other than skip and skip2 (the first one of equal
// rank); skip when there is none.
std::size_t rarest(std::string_view term, std::size_t skip, std::size_t skip2 = kNone) {
  std::size_t best = term.size();
  for (std::size_t i = 0; i < term.size(); ++i) {
    if (i == skip || i == skip2) continue;
    if (best == term.size() || kByteFrequency[static_cast<unsigned char>(term[i])] <
                                   kByteFrequency[static_cast<unsigned char>(term[best])])
      best = i;
  }
  return best == term.size() ? skip : best;
}

}  // namespace

TermScan::TermScan(std::string_view term, bool fold) : fold_(fold) {
  size_ = term.size() < kMaxSize ? term.size() : kMaxSize;
  for (std::size_t i = 0; i < size_; ++i)
    bytes_[i] = fold ? static_cast<char>(kFold(term[i])) : term[i];
  std::string_view own(bytes_.data(), size_);
  probe_[0] = rarest(own, size_);
  probe_[1] = rarest(own, probe_[0]);
  probe_[2] = rarest(own, probe_[0], probe_[1]);
  for (std::size_t j = 0; j < 3; ++j) {
    probe_byte_[j] = bytes_[probe_[j]];
    probe_case_[j] = static_cast<char>(fold_ && is_lower_letter(probe_byte_[j]) ? 0x20 : 0);
  }
}

bool TermScan::matches_at(const char* p) const {
  if (fold_) {
    for (std::size_t i = 0; i < size_; ++i)
      if (kFold(p[i]) != static_cast<unsigned char>(bytes_[i])) return false;
  } else {
    for (std::size_t i = 0; i < size_; ++i)
      if (p[i] != bytes_[i]) return false;
  }
  return true;
}

const char* TermScan::find(const char* begin, const char* end) const {
  if (end - begin < static_cast<std::ptrdiff_t>(size_)) return nullptr;
  if (size_ == 0) return begin;
#if defined(__x86_64__)
  switch (vector_width()) {
    case 64:
      return find_avx512(begin, end);
    case 32:
      return find_avx2(begin, end);
    case 16:
      return find_sse2(begin, end);
    default:
      return find_scalar(begin, end);
  }
#else
  return find_scalar(begin, end);
#endif
}

const char* TermScan::find_scalar(const char* begin, const char* end) const {
  const char* last = end - size_;
  for (const char* p = begin; p <= last; ++p)
    if (matches_at(p)) return p;
  return nullptr;
}

namespace {

// The earlier of the first hits of a and of b, each searched on its own.
const char* first_of_each(const TermScan& a, const TermScan& b, const char* begin,
                          const char* end) {
  const char* hit_a = a.find(begin, end);
  const char* hit_b = b.find(begin, end);
  return hit_a == nullptr || (hit_b != nullptr && hit_b < hit_a) ? hit_b : hit_a;
}

}  // namespace

bool TermScan::either_in_one_pass() {
  return vector_width() == 64;
}

const char* TermScan::find_either(const TermScan& a, const TermScan& b, const char* begin,
                                  const char* end) {
#if defined(__x86_64__)
  if (either_in_one_pass()) return find_either_avx512(a, b, begin, end);
#endif
  return first_of_each(a, b, begin, end);
}

#if defined(__x86_64__)

// The versions compare the two probe bytes of 16, 32 or 64 starting places at once; a letter
// probe of a folded term accepts both cases by setting bit 0x20 before the compare.
const char* TermScan::find_sse2(const char* begin, const char* end) const {
  const char* last = end - size_;  // the last place the term can start
  if (last - begin < 15) return find_scalar(begin, end);
  const __m128i want1 = _mm_set1_epi8(probe_byte_[0]), want2 = _mm_set1_epi8(probe_byte_[1]);
  const __m128i case1 = _mm_set1_epi8(probe_case_[0]), case2 = _mm_set1_epi8(probe_case_[1]);
  auto first_in_16 = [&](const char* p) -> const char* {
    __m128i a =
        _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + probe_[0])), case1);
    __m128i b =
        _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + probe_[1])), case2);
    auto mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, want1), _mm_cmpeq_epi8(b, want2))));
    for (; mask != 0; mask &= mask - 1)
      if (matches_at(p + __builtin_ctz(mask))) return p + __builtin_ctz(mask);
    return nullptr;
  };
  const char* p = begin;
  for (; last - p >= 15; p += 16)
    if (const char* hit = first_in_16(p)) return hit;
  // The last places again in one overlapping step; the ones before p held no hit.
  return p <= last ? first_in_16(last - 15) : nullptr;
}

__attribute__((target("avx2"))) const char* TermScan::find_avx2(const char* begin,
                                                                const char* end) const {
  const char* last = end - size_;
  if (last - begin < 31) return find_sse2(begin, end);
  const __m256i want1 = _mm256_set1_epi8(probe_byte_[0]);
  const __m256i want2 = _mm256_set1_epi8(probe_byte_[1]);
  const __m256i case1 = _mm256_set1_epi8(probe_case_[0]);
  const __m256i case2 = _mm256_set1_epi8(probe_case_[1]);
  // The places of 32 starts whose probe bytes are both right.
  auto probed = [&](const char* at) __attribute__((target("avx2"))) {
    const __m256i a = _mm256_or_si256(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + probe_[0])), case1);
    const __m256i b = _mm256_or_si256(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + probe_[1])), case2);
    return _mm256_and_si256(_mm256_cmpeq_epi8(a, want1), _mm256_cmpeq_epi8(b, want2));
  };
  const char* p = begin;
  // Sixty-four places a step while they last, both halves tested at once: most steps hold
  // no place.
  for (; last - p >= 63; p += 64) {
    const __m256i low = probed(p), high = probed(p + 32);
    const __m256i both = _mm256_or_si256(low, high);
    if (_mm256_testz_si256(both, both)) continue;
    std::uint64_t mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
                         std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))}
                             << 32;
    for (; mask != 0; mask &= mask - 1) {
      const char* at = p + __builtin_ctzll(mask);
      if (matches_at(at)) return at;
    }
  }
  while (true) {
    if (last - p < 31) {
      if (p > last) return nullptr;
      p = last - 31;  // the last places again in one overlapping step; earlier ones held no hit
    }
    auto mask = static_cast<unsigned>(_mm256_movemask_epi8(probed(p)));
    for (; mask != 0; mask &= mask - 1)
      if (matches_at(p + __builtin_ctz(mask))) return p + __builtin_ctz(mask);
    if (p == last - 31) return nullptr;
    p += 32;
  }
}

namespace {

// The probe bytes of a term as 64 places at once compare them.
struct Probes64 {
  __m512i want[3], fold[3];
  std::size_t offset[3];
};

__attribute__((target("avx512bw"))) inline Probes64 probes64(
    const std::array<std::size_t, 3>& offsets, const std::array<char, 3>& bytes,
    const std::array<char, 3>& cases) {
  Probes64 probes;
  for (std::size_t j = 0; j < 3; ++j) {
    probes.want[j] = _mm512_set1_epi8(bytes[j]);
    probes.fold[j] = _mm512_set1_epi8(cases[j]);
    probes.offset[j] = offsets[j];
  }
  return probes;
}

// The places among 64 from p where the first kProbes probe bytes of a term fit.
template <std::size_t kProbes>
__attribute__((target("avx512bw"))) inline std::uint64_t fits64(const Probes64& probes,
                                                                const char* p) {
  std::uint64_t fit = ~std::uint64_t{0};
  for (std::size_t j = 0; j < kProbes; ++j) {
    const __m512i v = _mm512_or_si512(_mm512_loadu_si512(p + probes.offset[j]), probes.fold[j]);
    fit = _mm512_mask_cmpeq_epi8_mask(fit, v, probes.want[j]);
  }
  return fit;
}

// The first place from begin to last where a or b starts, kProbesA and kProbesB of their
// probe bytes compared at 64 places at once (three: the whole of a short term).
template <std::size_t kProbesA, std::size_t kProbesB>
__attribute__((target("avx512bw"))) const char* either_loop(const TermScan& a, const TermScan& b,
                                                            const Probes64* probes,
                                                            const char* begin, const char* last) {
  const char* p = begin;
  while (true) {
    if (last - p < 63) {
      if (p > last) return nullptr;
      p = last - 63;  // the last places again in one overlapping step; earlier ones held no hit
    }
    const std::uint64_t fit_a = fits64<kProbesA>(probes[0], p);
    const std::uint64_t fit_b = fits64<kProbesB>(probes[1], p);
    for (std::uint64_t fit = fit_a | fit_b; fit != 0; fit &= fit - 1) {
      const int i = __builtin_ctzll(fit);
      if ((fit_a >> i & 1) != 0 && (kProbesA == 3 || a.matches_at(p + i))) return p + i;
      if ((fit_b >> i & 1) != 0 && (kProbesB == 3 || b.matches_at(p + i))) return p + i;
    }
    if (p == last - 63) return nullptr;
    p += 64;
  }
}

}  // namespace

__attribute__((target("avx512bw"))) const char* TermScan::find_avx512(const char* begin,
                                                                      const char* end) const {
  const char* last = end - size_;
  if (last - begin < 63) return find_avx2(begin, end);
  const Probes64 probes = probes64(probe_, probe_byte_, probe_case_);
  const char* p = begin;
  while (true) {
    if (last - p < 63) {
      if (p > last) return nullptr;
      p = last - 63;  // the last places again in one overlapping step; earlier ones held no hit
    }
    // A term of up to three bytes is wholly among its three probes: a place where they fit
    // is a hit. A longer one is compared in full where two fit.
    if (size_ <= 3) {
      const std::uint64_t fit = fits64<3>(probes, p);
      if (fit != 0) return p + __builtin_ctzll(fit);
    } else {
      for (std::uint64_t fit = fits64<2>(probes, p); fit != 0; fit &= fit - 1)
        if (matches_at(p + __builtin_ctzll(fit))) return p + __builtin_ctzll(fit);
    }
    if (p == last - 63) return nullptr;
    p += 64;
  }
}

__attribute__((target("avx512bw"))) const char* TermScan::find_either_avx512(const TermScan& a,
                                                                             const TermScan& b,
                                                                             const char* begin,
                                                                             const char* end) {
  const std::size_t longest = a.size_ > b.size_ ? a.size_ : b.size_;
  const TermScan& shorter = a.size_ < b.size_ ? a : b;
  if (end - begin < static_cast<std::ptrdiff_t>(longest + 63))
    return first_of_each(a, b, begin, end);
  // Both terms fit at every place up to last; past it only the shorter one may.
  const char* last = end - longest;
  const Probes64 probes[2] = {probes64(a.probe_, a.probe_byte_, a.probe_case_),
                              probes64(b.probe_, b.probe_byte_, b.probe_case_)};
  // A term of up to three bytes is wholly among its three probes; a longer one is looked for
  // with two (a load less per step), and compared in full where they fit.
  const char* hit = nullptr;
  if (a.size_ <= 3) {
    hit = b.size_ <= 3 ? either_loop<3, 3>(a, b, probes, begin, last)
                       : either_loop<3, 2>(a, b, probes, begin, last);
  } else {
    hit = b.size_ <= 3 ? either_loop<2, 3>(a, b, probes, begin, last)
                       : either_loop<2, 2>(a, b, probes, begin, last);
  }
  if (hit != nullptr) return hit;
  return shorter.size_ < longest ? shorter.find(last + 1, end) : nullptr;
}

#else

const char* TermScan::find_either_avx512(const TermScan& a, const TermScan& b, const char* begin,
                                         const char* end) {
  return first_of_each(a, b, begin, end);
}
const char* TermScan::find_avx512(const char* begin, const char* end) const {
  return find_scalar(begin, end);
}
const char* TermScan::find_sse2(const char* begin, const char* end) const {
  return find_scalar(begin, end);
}
const char* TermScan::find_avx2(const char* begin, const char* end) const {
  return find_scalar(begin, end);
}

#endif

}  // namespace zeb
