// Finding a term in a block of raw list bytes, before anything is cut into lines. A hit here
// says only where the term's bytes stand; which line and entry hold it is decided later.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace zeb {

// One non-empty term of up to 39 bytes, searched with A-Z folded (search terms) or exactly
// (area signs). Two or three of its rarest bytes are compared at many places at once; only
// where they fit is the whole term compared.
class TermScan {
 public:
  static constexpr std::size_t kMaxSize = 39;

  TermScan(std::string_view term, bool fold);

  // The first place in [begin, end) where the whole term starts, or nullptr.
  const char* find(const char* begin, const char* end) const;
  std::size_t size() const { return size_; }
  // The term as compared: letters in lower case when folded.
  std::string_view text() const { return {bytes_.data(), size_}; }
  bool folds() const { return fold_; }
  // Whether the term stands at p (p + size() must lie within the text).
  bool matches_at(const char* p) const;

  // Whether this machine searches two terms in one pass (find_either).
  static bool either_in_one_pass();
  // The first place in [begin, end) where a or b starts, or nullptr: in one pass where the
  // machine can, else each term on its own.
  static const char* find_either(const TermScan& a, const TermScan& b, const char* begin,
                                 const char* end);

 private:
  const char* find_scalar(const char* begin, const char* end) const;
  const char* find_sse2(const char* begin, const char* end) const;
  const char* find_avx2(const char* begin, const char* end) const;
  const char* find_avx512(const char* begin, const char* end) const;
  static const char* find_either_avx512(const TermScan& a, const TermScan& b, const char* begin,
                                        const char* end);

  std::array<char, kMaxSize> bytes_{};  // folded when fold_ is set
  std::size_t size_ = 0;
  bool fold_ = false;
  // The offsets of the two (with 64 places at once three) bytes compared first, those bytes,
  // and 0x20 where such a byte is a letter that accepts both cases.
  std::array<std::size_t, 3> probe_{};
  std::array<char, 3> probe_byte_{};
  std::array<char, 3> probe_case_{};
};

}  // namespace zeb
