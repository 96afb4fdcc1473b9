#include "output/cp437.h"

#include <cstring>

#include "console/glyphs.h"

namespace zeb {

std::size_t cp437_glyph_utf8(unsigned char byte, char* out) {
  std::string_view glyph = glyph_utf8(byte);
  std::memcpy(out, glyph.data(), glyph.size());
  return glyph.size();
}

bool utf8_to_cp437(std::string_view in, std::string& out) {
  bool beyond_ascii = false;
  std::string result;
  while (!in.empty()) {
    Utf8Char c = next_utf8_char(in);
    if (c.length <= 0) return false;
    if (c.length > 1) {
      int b = glyph_byte(c.code);
      if (b < 0) return false;
      beyond_ascii = true;
      result.push_back(static_cast<char>(b));
    } else {
      result.push_back(in[0]);
    }
    in.remove_prefix(static_cast<std::size_t>(c.length));
  }
  if (!beyond_ascii) return false;
  out = std::move(result);
  return true;
}

}  // namespace zeb
