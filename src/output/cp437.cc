/*
 * Maps cp437 bytes to UTF-8 glyphs and back, and builds the displayable form of names. Text is
 * walked one UTF-8 character at a time, and a length of zero or less from next_utf8_char means
 * invalid input. No state is kept between calls.
 */
#include "output/cp437.h"

#include <cstring>

#include "console/glyphs.h"

namespace zeb {

std::size_t cp437_glyph_utf8(unsigned char byte, char* out) {
  std::string_view glyph = glyph_utf8(byte);
  std::memcpy(out, glyph.data(), glyph.size());
  return glyph.size();
}

// The result is built aside and moved into out only at the end, so a failure halfway leaves out
// untouched.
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

namespace {

bool control_byte(unsigned char b) {
  return b < 0x20 || b == 0x7F;
}

bool valid_utf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const Utf8Char c = next_utf8_char(bytes);
    if (c.length <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(c.length));
  }
  return true;
}

}  // namespace

std::string shown_name(std::string_view name, NameShown where) {
  std::string shown;
  shown.reserve(name.size());
  if (where == NameShown::kAsBytes) {
    for (char c : name) shown.push_back(control_byte(static_cast<unsigned char>(c)) ? '?' : c);
    return shown;
  }
  // The whole name is checked first, so the loop needs no length test; one invalid byte sends the
  // entire name to the cp437 path.
  if (valid_utf8(name)) {
    while (!name.empty()) {
      const Utf8Char c = next_utf8_char(name);
      const auto length = static_cast<std::size_t>(c.length);
      // U+009B, bytes C2 9B, becomes a single '?'.
      if (c.code < 0x20 || (c.code >= 0x7F && c.code < 0xA0)) {
        shown.push_back('?');
      } else {
        shown.append(name.substr(0, length));
      }
      name.remove_prefix(length);
    }
    return shown;
  }
  char glyph[4];
  for (char c : name) {
    const auto b = static_cast<unsigned char>(c);
    // Tested before the glyph lookup, since 0x1B has a glyph too but must show as '?'.
    if (control_byte(b)) {
      shown.push_back('?');
    } else if (b < 0x80) {
      shown.push_back(c);
    } else {
      shown.append(glyph, cp437_glyph_utf8(b, glyph));
    }
  }
  return shown;
}

}  // namespace zeb
