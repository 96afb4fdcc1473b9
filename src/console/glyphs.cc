/*
 * Maps code page 437 bytes to Unicode and back through tables built at compile time, and reads
 * UTF-8 one character at a time. kUnicode is the source: the UTF-8 forms and the sorted reverse
 * table are derived from it, so a change there reaches both directions. next_utf8_char decides
 * what counts as valid UTF-8, and the text conversion and the display of names both step through
 * their input by the length it reports.
 */
#include "console/glyphs.h"

#include <algorithm>
#include <array>
#include <utility>

namespace zeb {
namespace {

// Indexed by the byte itself, so the position of an entry is its meaning: entry 0x84 is U+00E4.
constexpr std::array<char16_t, 256> kUnicode = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

struct Utf8Glyph {
  char bytes[4];
  unsigned char length;
};

// Three bytes are the longest form needed, because the table holds 16-bit characters. U+2500
// becomes E2 94 80: 2 goes into the lead byte, 0x14 and 0 into the two that follow.
constexpr Utf8Glyph encode(char32_t c) {
  if (c < 0x80) return {{static_cast<char>(c), 0, 0, 0}, 1};
  if (c < 0x800) {
    return {{static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F)), 0, 0}, 2};
  }
  return {{static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
           static_cast<char>(0x80 | (c & 0x3F)), 0},
          3};
}

constexpr std::array<Utf8Glyph, 256> kUtf8 = [] {
  std::array<Utf8Glyph, 256> table{};
  for (int i = 0; i < 256; ++i) table[i] = encode(kUnicode[i]);
  return table;
}();

// (character, byte) sorted by character; byte 0 is left out so that U+0020 maps to 0x20.
constexpr std::array<std::pair<char16_t, unsigned char>, 255> kReverse = [] {
  std::array<std::pair<char16_t, unsigned char>, 255> table{};
  for (int i = 1; i < 256; ++i) table[i - 1] = {kUnicode[i], static_cast<unsigned char>(i)};
  // glyph_byte searches by halving, which needs this order.
  std::sort(table.begin(), table.end());
  return table;
}();

}  // namespace

char32_t glyph_unicode(unsigned char byte) {
  return kUnicode[byte];
}

// The view points into the constant table, so it stays valid for the life of the program.
std::string_view glyph_utf8(unsigned char byte) {
  return {kUtf8[byte].bytes, kUtf8[byte].length};
}

int glyph_byte(char32_t c) {
  if (c > 0xFFFF) return -1;
  auto it = std::lower_bound(kReverse.begin(), kReverse.end(), static_cast<char16_t>(c),
                             [](const auto& entry, char16_t key) { return entry.first < key; });
  // lower_bound stops at the first entry not below c, which may be a larger character, so a match
  // still has to be confirmed.
  if (it == kReverse.end() || it->first != c) return -1;
  return it->second;
}

Utf8Char next_utf8_char(std::string_view bytes) {
  if (bytes.empty()) return {0, 0};
  auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {1, lead};
  int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : -1;
  if (length < 0 || lead > 0xF4) return {-1, 0};
  // The shift leaves the payload bits of the lead byte: 5, 4 or 3 for lengths 2, 3 and 4. For C3
  // A4 the lead gives 3, and 3 * 64 + 0x24 is 0xE4.
  char32_t code = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    // Running out of bytes gives 0 rather than -1, which lets the key decoder wait for the rest; a
    // wrong byte found before that is invalid at once.
    if (static_cast<std::size_t>(i) >= bytes.size()) return {0, 0};
    auto next = static_cast<unsigned char>(bytes[i]);
    if ((next & 0xC0) != 0x80) return {-1, 0};
    code = (code << 6) | (next & 0x3F);
  }
  // Indexed by length: the smallest code that needs that many bytes. C0 AF decodes to 0x2F, below
  // 0x80, and is refused as overlong.
  static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kMinimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return {-1, 0};
  }
  return {length, code};
}

bool utf8_to_cp437(std::string_view in, std::string& out) {
  bool beyond_ascii = false;
  // Collected apart from out, because a failure can still turn up at the last character.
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
  // The whole name is judged first, so one bad byte makes it cp437 throughout instead of mixing
  // the two readings. The bytes 67 72 94 are not valid UTF-8 and are shown as g, r and U+00F6.
  if (valid_utf8(name)) {
    while (!name.empty()) {
      const Utf8Char c = next_utf8_char(name);
      const auto length = static_cast<std::size_t>(c.length);
      if (c.code < 0x20 || (c.code >= 0x7F && c.code < 0xA0)) {
        shown.push_back('?');
      } else {
        shown.append(name.substr(0, length));
      }
      name.remove_prefix(length);
    }
    return shown;
  }
  for (char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (control_byte(b)) {
      shown.push_back('?');
    } else if (b < 0x80) {
      shown.push_back(c);
    } else {
      shown.append(glyph_utf8(b));
    }
  }
  return shown;
}

}  // namespace zeb
