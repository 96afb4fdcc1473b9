/*
 * Checks the byte-to-glyph tables in both directions, the UTF-8 reader on whole, cut-off and
 * malformed characters, and the conversion of typed text to code page 437.
 */
#include "console/glyphs.h"

#include <gtest/gtest.h>

#include <string>

namespace zeb {
namespace {

TEST(Glyphs, EveryByteHasItsOwnGlyphAndComesBack) {
  EXPECT_EQ(glyph_unicode(0), U' ');  // shows as a blank, but a typed blank is byte 32
  EXPECT_EQ(glyph_byte(U' '), 0x20);
  // Going from byte to glyph and back gives the same byte only if no two of these 255 glyphs are
  // equal.
  for (int byte = 1; byte < 256; ++byte) {
    EXPECT_EQ(glyph_byte(glyph_unicode(static_cast<unsigned char>(byte))), byte) << byte;
  }
  const std::pair<unsigned char, std::string> samples[] = {
      {0x01, "☺"}, {0x7F, "⌂"}, {0x84, "ä"}, {0xB0, "░"},      {0xC4, "─"},
      {0xDA, "┌"}, {0xE1, "ß"}, {0xFA, "·"}, {0xFF, "\u00a0"}, {'A', "A"},
  };
  for (const auto& [byte, utf8] : samples) EXPECT_EQ(glyph_utf8(byte), utf8) << int{byte};
  // One character inside the 16-bit range of the table and one above it, since glyph_byte turns
  // them away at different points.
  EXPECT_EQ(glyph_byte(U'€'), -1);
  EXPECT_EQ(glyph_byte(U'\U0001F600'), -1);
}

TEST(Glyphs, Utf8Characters) {
  struct Case {
    std::string bytes;
    int length;
    char32_t code;
  };
  const Case cases[] = {
      {"a", 1, U'a'},
      {"\xc3\xa4!", 2, U'ä'},
      {"\xe2\x94\x80", 3, U'─'},
      {"\xf0\x9f\x98\x80", 4, U'\U0001F600'},
      {"\xe2\x94", 0, 0},  // incomplete
      {"\x80", -1, 0},
      {"\xc3(", -1, 0},  // stray and broken
      {"\xc0\xaf", -1, 0},
      {"\xed\xa0\x80", -1, 0},  // overlong, surrogate
  };
  for (const Case& c : cases) {
    const Utf8Char ch = next_utf8_char(c.bytes);
    EXPECT_EQ(ch.length, c.length) << c.bytes;
    // The code has no meaning for a length of 0 or -1, so it is compared for complete characters
    // alone.
    if (c.length > 0) {
      EXPECT_EQ(ch.code, c.code) << c.bytes;
    }
  }
}

TEST(Utf8ToCp437, ConvertsOnlyValidTextBeyondAscii) {
  std::string out = "unchanged";
  EXPECT_TRUE(
      utf8_to_cp437("gr\xc3\xb6\xc3\x9f"
                    "e",
                    out));
  EXPECT_EQ(out,
            "gr\x94\xe1"
            "e");
  // Reset before the failing calls, so that the last check shows that none of them wrote to out.
  out = "unchanged";
  EXPECT_FALSE(utf8_to_cp437("plain", out));  // nothing to convert
  EXPECT_FALSE(
      utf8_to_cp437("gr\x94\xe1"
                    "e",
                    out));                           // not UTF-8: kept byte for byte
  EXPECT_FALSE(utf8_to_cp437("\xe2\x82\xac", out));  // the euro sign has no cp437 byte
  EXPECT_EQ(out, "unchanged");
}

}  // namespace
}  // namespace zeb
