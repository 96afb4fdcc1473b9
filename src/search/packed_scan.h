// Several terms looked for in one pass over a block. Every term goes into one of eight
// buckets; for the first three bytes of each starting place two 16-entry tables (by low
// and by high half-byte) tell which buckets could start there, 32 places at a time. Only
// the terms of those buckets are then compared in full.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "search/term_scan.h"

namespace zeb {

class PackedScan {
 public:
  // False when this machine cannot run the packed search (no AVX2).
  static bool available();

  // Terms must not be empty. A term added with fold matches A-Z in either case.
  void add(std::string_view term, bool fold);
  bool empty() const { return terms_.empty(); }

  // The first place in [begin, end) where any of the terms starts, or nullptr.
  const char* find(const char* begin, const char* end) const;

 private:
  static constexpr std::size_t kBuckets = 8;
  static constexpr std::size_t kPrefix = 4;  // bytes of each place that the tables look at

  bool bucket_hit(unsigned buckets, const char* at, const char* end) const;
  const char* find_scalar(const char* begin, const char* end) const;
  const char* find_avx2(const char* begin, const char* end) const;

  std::vector<TermScan> terms_;
  std::array<std::vector<std::uint8_t>, kBuckets> buckets_;  // term numbers
  bool avx2_ = available();
  std::size_t prefix_ = kPrefix;  // bytes looked at: at most the shortest term's length
  // Per looked-at byte: bucket bits by low half-byte, then by high half-byte (32 bytes,
  // the 16-entry table twice, as the 256-bit shuffle wants it).
  alignas(32) std::uint8_t tables_[2 * kPrefix][32]{};
};

}  // namespace zeb
