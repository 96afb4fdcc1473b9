// The bytes a translation replaces: everything outside printable ASCII (0x20..0x7E).
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zeb {

inline bool outside_printable(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 0x20 || b > 0x7E;
}

#if defined(__SSE2__)
// The same for sixteen bytes at once: bit i is set when byte i lies outside.
inline unsigned outside_printable_mask(__m128i v) {
  // As signed bytes, 0x80 and above are negative and fall below the blank too.
  const __m128i ok =
      _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(0x1F)), _mm_cmplt_epi8(v, _mm_set1_epi8(0x7F)));
  return ~static_cast<unsigned>(_mm_movemask_epi8(ok)) & 0xFFFFu;
}
#endif

}  // namespace zeb
