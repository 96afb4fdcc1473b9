#include "output/cp437.h"

#include <gtest/gtest.h>

namespace zeb {
namespace {

TEST(Utf8ToCp437, ConvertsOnlyValidTextBeyondAscii) {
  std::string out = "unchanged";
  EXPECT_TRUE(
      utf8_to_cp437("gr\xc3\xb6\xc3\x9f"
                    "e",
                    out));
  EXPECT_EQ(out,
            "gr\x94\xe1"
            "e");
  out = "unchanged";
  EXPECT_FALSE(utf8_to_cp437("plain", out));  // nothing to convert
  EXPECT_FALSE(
      utf8_to_cp437("gr\x94\xe1"
                    "e",
                    out));                           // not UTF-8: kept byte for byte
  EXPECT_FALSE(utf8_to_cp437("\xe2\x82\xac", out));  // the euro sign has no cp437 byte
  EXPECT_EQ(out, "unchanged");
}

TEST(Cp437Glyph, ControlBytesShowAsSymbols) {
  char glyph[4];
  EXPECT_EQ(std::string(glyph, cp437_glyph_utf8(0x1B, glyph)), "\xe2\x86\x90");  // ←
  EXPECT_EQ(std::string(glyph, cp437_glyph_utf8(0x84, glyph)), "\xc3\xa4");      // ä
}

}  // namespace
}  // namespace zeb
