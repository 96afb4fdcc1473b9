// The screen glyphs of the code page 437 bytes, the way back from Unicode (typed UTF-8 text
// in), and how names are shown.
#pragma once

#include <string>
#include <string_view>

namespace zeb {

// The character that shows `byte` on a PC screen; byte 0 shows as a blank (U+0020), the
// control bytes as the PC's symbols (U+263A for 1 and so on), 0x7F as U+2302.
char32_t glyph_unicode(unsigned char byte);

// The UTF-8 form of glyph_unicode(byte).
std::string_view glyph_utf8(unsigned char byte);

// The byte whose glyph is `c`, or -1 when code page 437 has none. U+0020 gives 0x20.
int glyph_byte(char32_t c);

// One UTF-8 character at the start of `bytes`.
struct Utf8Char {
  int length;  // bytes used; 0 while the character is still incomplete, -1 when invalid
  char32_t code;
};
Utf8Char next_utf8_char(std::string_view bytes);

// When in is valid UTF-8 holding characters beyond ASCII that all exist in cp437, puts its
// cp437 form into out and gives true; otherwise out is left alone and the result is false.
bool utf8_to_cp437(std::string_view in, std::string& out);

// Where a name (of a list, an archive member, a file in a report) is shown.
enum class NameShown { kAsBytes, kOnTerminal };

// The bytes that show a name: control bytes (0-31, 127) become '?', so that no name can
// move the cursor, ring or split a line. Elsewhere every other byte stays as it is; on a
// terminal a name that is valid UTF-8 stays itself (its C1 controls become '?' too) and any
// other name is shown byte by byte as cp437 glyphs.
std::string shown_name(std::string_view name, NameShown where);

}  // namespace zeb
