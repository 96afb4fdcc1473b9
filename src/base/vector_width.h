// How many bytes this machine compares at once, asked once per run.
#pragma once

namespace zeb {

// 64 with AVX-512 (byte and word instructions), 32 with AVX2, else 16. A build made with
// ZEB_NO_AVX512 never takes 64, so that a machine with AVX-512 measures one without it.
inline int vector_width() {
#if defined(__x86_64__)
#if defined(ZEB_NO_AVX512)
  constexpr bool avx512 = false;
#else
  const bool avx512 = __builtin_cpu_supports("avx512bw");
#endif
  static const int width = avx512 ? 64 : __builtin_cpu_supports("avx2") ? 32 : 16;
  return width;
#else
  return 16;
#endif
}

// Whether 64-byte table lookups (AVX-512 VBMI) are there too.
inline bool has_byte_permutes() {
#if defined(__x86_64__)
  static const bool vbmi = vector_width() == 64 && __builtin_cpu_supports("avx512vbmi");
  return vbmi;
#else
  return false;
#endif
}

}  // namespace zeb
