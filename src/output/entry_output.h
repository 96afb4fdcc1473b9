// Writing a found entry (ResultSink::entry_found, with the run header before the first one,
// the list's "Datei:" block before the first one of each list and the area block before the
// first one of each area), and the changes made to its head line on the way.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/long_options.h"

namespace zeb {

// Blanks out or cuts out the download counter of a head line held in line[0..size); gives
// the new size.
std::size_t strip_download_counter(char* line, std::size_t size, char open_sign, char close_sign,
                                   bool cut_out);

// The file name and extension of a path, in capitals.
void upper_file_name(std::string_view path, char* out, std::size_t& size);

// The colour (an SGR value such as "01;31") matches are lit in on standard output, or "" when
// they are not coloured. terminal: standard output is a terminal; the rest are the values of
// TERM, NO_COLOR and GREP_COLORS (nullptr when unset).
std::string match_colour(ColorWhen when, bool terminal, const char* term, const char* no_color,
                         const char* grep_colors);

}  // namespace zeb
