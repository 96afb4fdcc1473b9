// How many bytes this machine compares at once, asked once per run.
#pragma once

#include <cstdlib>
#include <string_view>
#include <utility>

namespace zeb {

// What the scans and copies may use: 1 (byte by byte), 16 (SSE2), 32 (AVX2) or 64 (AVX-512
// byte and word instructions) bytes at once, and with 64 maybe 64-byte table lookups
// (AVX-512 VBMI) too.
struct VectorUnit {
  int width = 1;
  bool byte_permutes = false;
  bool operator==(const VectorUnit&) const = default;
};

// The widest the machine has: 64 with AVX-512, 32 with AVX2, else 16 (1 without SSE2). A build
// made with ZEB_NO_AVX512 never takes 64, so that a machine with AVX-512 measures one without.
inline VectorUnit machine_vector_unit() {
#if defined(__x86_64__)
#if defined(ZEB_NO_AVX512)
  constexpr bool avx512 = false;
#else
  const bool avx512 = __builtin_cpu_supports("avx512bw");
#endif
  if (avx512) return {64, __builtin_cpu_supports("avx512vbmi") != 0};
  return {__builtin_cpu_supports("avx2") ? 32 : 16, false};
#elif defined(__SSE2__)
  return {16, false};
#else
  return {1, false};
#endif
}

// For tests: machine lowered to the width wanted names ("1", "16", "32", or "64", which
// leaves out the byte permutes), so that one machine runs every narrower path for whole
// blocks. Never above what machine has; any other text (or none) leaves it as it is.
inline VectorUnit lowered_vector_unit(VectorUnit machine, const char* wanted) {
  if (wanted == nullptr) return machine;
  constexpr std::pair<std::string_view, int> kWidths[] = {
      {"1", 1}, {"16", 16}, {"32", 32}, {"64", 64}};
  for (const auto& [name, width] : kWidths)
    if (name == wanted) return width > machine.width ? machine : VectorUnit{width, false};
  return machine;
}

// The unit every scan and copy of this run uses: the machine's, lowered by the environment
// variable ZEB_VECTOR_WIDTH (read once, for tests only).
inline VectorUnit vector_unit() {
  static const VectorUnit unit =
      lowered_vector_unit(machine_vector_unit(), std::getenv("ZEB_VECTOR_WIDTH"));
  return unit;
}

inline int vector_width() {
  return vector_unit().width;
}

// Whether 64-byte table lookups (AVX-512 VBMI) are there too.
inline bool has_byte_permutes() {
  return vector_unit().byte_permutes;
}

}  // namespace zeb
