// Code page 437 and Unicode: screen glyphs out, typed UTF-8 text in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zeb {

// Writes the UTF-8 form of the byte's screen glyph to out (room for 3 bytes); gives its length.
std::size_t cp437_glyph_utf8(unsigned char byte, char* out);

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
