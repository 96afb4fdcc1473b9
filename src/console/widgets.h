// The screen widgets every interactive screen is drawn with: texts, input fields, framed
// boxes with title and shadow, filled rectangles. They hold no state of their own.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/console.h"

namespace zeb {

// Stands for a blank inside input fields (the middle dot); the stored text keeps the blank.
inline constexpr char kBlankMark = static_cast<char>(250);

// Writes text at column, row of the current window in the given colours, then blanks up to
// width. A longer text is written whole.
void show_text(Console& con, std::string_view text, int column, int row, PcColor foreground,
               PcColor background, int width);
// As show_text, with each blank of the text written as kBlankMark.
void show_field(Console& con, std::string_view text, int column, int row, PcColor foreground,
                PcColor background, int width);
// Writes text at the cursor with each blank as kBlankMark, then blanks up to width.
void write_field_text(Console& con, std::string_view text, int width);

// A single-line frame from left, top to right, bottom (screen coordinates), its inside
// cleared, the title centred in the top edge, a dark grey shadow when asked for and room
// for it. Leaves the inside (down to the bottom edge's row) as the current window.
void draw_box(Console& con, int left, int top, int right, int bottom, PcColor foreground,
              PcColor background, std::string_view title, bool shadow);

// Fills a rectangle of the current window with one character. A rectangle reaching row 25
// is put back in place after the screen scrolled under its last cell.
void fill_rect(Console& con, int left, int top, int right, int bottom, PcColor foreground,
               PcColor background, char fill);

void set_colors(Console& con, PcColor foreground, PcColor background);
// Light grey on black.
void normal_colors(Console& con);
void clear_buffer(char* buffer, std::size_t count);

}  // namespace zeb
