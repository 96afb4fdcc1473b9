// The one case rule of the program: the letters A-Z and a-z pair up, every other byte
// (umlauts included) has no other case.
#pragma once

#include <array>
#include <cstddef>

namespace zeb {

// Letters A-Z become a-z; every other byte stays.
constexpr char fold_ascii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}
// Letters a-z become A-Z; every other byte stays.
constexpr char upper_ascii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// fold_ascii as a table, for loops that fold byte after byte.
struct FoldTable {
  constexpr FoldTable() {
    for (std::size_t c = 0; c < bytes.size(); ++c)
      bytes[c] = static_cast<unsigned char>(fold_ascii(static_cast<char>(c)));
  }
  unsigned char operator()(char c) const { return bytes[static_cast<unsigned char>(c)]; }
  std::array<unsigned char, 256> bytes{};
};
inline constexpr FoldTable kFold;

}  // namespace zeb
