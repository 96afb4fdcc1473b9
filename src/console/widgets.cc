/*
 * Builds texts, input fields, framed boxes and filled rectangles out of Console calls; what lasts
 * between calls is the console's own window, colours and cursor. draw_box recolours the shadow
 * cells on the full screen first, then clears and frames the box inside a window of the box's
 * size, and at the end narrows that window for the caller. Since writing a window's last cell
 * scrolls it, draw_frame and fill_rect both use an inserted line to get rows where they belong.
 * The colours a widget sets stay set when it returns.
 */
#include "console/widgets.h"

#include <cstring>
#include <string>
#include <vector>

namespace zeb {
namespace {

// The frame characters are single cp437 bytes, one per screen cell, so the length of a string is
// also its width on screen.
constexpr char kHorizontal = static_cast<char>(196);
constexpr char kVertical = static_cast<char>(179);
constexpr char kTopLeft = static_cast<char>(218);
constexpr char kTopRight = static_cast<char>(191);
constexpr char kBottomLeft = static_cast<char>(192);
constexpr char kBottomRight = static_cast<char>(217);
constexpr char kTitleLeft = static_cast<char>(180);
constexpr char kTitleRight = static_cast<char>(195);
constexpr PcColor kShadowForeground = kDarkGrey;
constexpr PcColor kShadowBackground = kBlack;

// Expects width not to be negative, as the cast would turn it into a huge count. Comparing before
// subtracting keeps the unsigned difference from wrapping when the text is as long as the width or
// longer; then nothing is written.
void pad(Console& con, std::size_t length, int width) {
  if (length < static_cast<std::size_t>(width)) {
    con.con_write(std::string(static_cast<std::size_t>(width) - length, ' '));
  }
}

void put_at(Console& con, int column, int row, char c) {
  con.con_goto(column, row);
  con.con_write(std::string_view(&c, 1));
}

// Gives the cells of a screen rectangle the current attribute, keeping their characters.
void recolour(Console& con, int left, int top, int right, int bottom) {
  std::vector<unsigned char> cells(2 * static_cast<std::size_t>(right - left + 1) *
                                   static_cast<std::size_t>(bottom - top + 1));
  // The buffer holds two bytes per cell, the character and then its attribute, so the loop below
  // touches the odd indices only. The new attribute is the console's current one: the caller sets
  // the colours first.
  if (!con.con_save_rect(left, top, right, bottom, cells.data())) return;
  const auto attribute = static_cast<unsigned char>(con.con_text_info().attribute);
  for (std::size_t i = 1; i < cells.size(); i += 2) cells[i] = attribute;
  con.con_restore_rect(left, top, right, bottom, cells.data());
}

// The run of w - 1 cells between the top corners, the title centred in it.
std::string top_edge(int w, std::string_view title) {
  std::string edge(static_cast<std::size_t>(w - 1), kHorizontal);
  const int n = static_cast<int>(title.size());
  // Title and its two marks need n + 2 of the w - 1 cells, hence the limit of w - 3. Index 0 of
  // the run is window column 2, which is why column start sits at index start - 2. With w = 9 and
  // n = 2, start is 5: marks at indices 2 and 5, title at 3 and 4.
  if (n == 0 || n > w - 3) return edge;
  const int start = w - w / 2 - n / 2 + 1;  // window column of the title's first character
  edge[static_cast<std::size_t>(start - 3)] = kTitleLeft;
  edge.replace(static_cast<std::size_t>(start - 2), static_cast<std::size_t>(n), title);
  edge[static_cast<std::size_t>(start - 2 + n)] = kTitleRight;
  return edge;
}

// Draws the frame in window coordinates. Writing the window's bottom-right cell would scroll
// it, so the bottom edge goes one row higher and an inserted line pushes it down.
void draw_frame(Console& con, int w, int h, std::string_view title) {
  con.con_goto(2, 1);
  con.con_write(top_edge(w, title));
  con.con_goto(2, h);
  con.con_write(std::string(static_cast<std::size_t>(w - 1), kHorizontal));
  put_at(con, 1, 1, kTopLeft);
  put_at(con, w + 1, 1, kTopRight);
  for (int row = 2; row <= h; ++row) {
    put_at(con, 1, row, kVertical);
    put_at(con, w + 1, row, kVertical);
  }
  put_at(con, 1, h, kBottomLeft);
  put_at(con, w + 1, h, kBottomRight);
  // Inserting at row 2 leaves the top edge alone and moves the bottom edge from row h to h + 1,
  // the window's last row. The new row 2 is empty, so its two side pieces are drawn again.
  con.con_goto(1, 2);
  con.con_insert_line();
  put_at(con, 1, 2, kVertical);
  put_at(con, w + 1, 2, kVertical);
}

}  // namespace

void show_text(Console& con, std::string_view text, int column, int row, PcColor foreground,
               PcColor background, int width) {
  con.con_goto(column, row);
  set_colors(con, foreground, background);
  con.con_write(text);
  pad(con, text.size(), width);
}

void write_field_text(Console& con, std::string_view text, int width) {
  std::string shown(text);
  // Only the text's own blanks are marked; pad runs afterwards, so the filler stays real blanks
  // and the two can be told apart on screen.
  for (char& c : shown) {
    if (c == ' ') c = kBlankMark;
  }
  con.con_write(shown);
  pad(con, shown.size(), width);
}

void show_field(Console& con, std::string_view text, int column, int row, PcColor foreground,
                PcColor background, int width) {
  con.con_goto(column, row);
  set_colors(con, foreground, background);
  write_field_text(con, text, width);
}

void draw_box(Console& con, int left, int top, int right, int bottom, PcColor foreground,
              PcColor background, std::string_view title, bool shadow) {
  const int w = right - left;
  const int h = bottom - top;
  con.con_cursor(CursorShape::kHidden);
  con.con_window(1, 1, 80, 25);
  // The shadow takes one more row and one more column than the box, so a box touching row 25 or
  // column 80 gets none at all.
  if (shadow && bottom < 25 && right < 80) {
    // The shadow cells keep their characters and only turn dark grey on black.
    set_colors(con, kShadowForeground, kShadowBackground);
    recolour(con, left + 2, bottom + 1, right + 1, bottom + 1);
    // This strip starts one row below the top as the other starts two columns in, which makes the
    // shadow look offset. Both cover the corner cell, with the same attribute.
    recolour(con, right + 1, top + 1, right + 1, bottom + 1);
  }
  set_colors(con, foreground, background);
  con.con_window(left, top, right, bottom);
  con.con_clear();
  con.con_window(left, top, right, bottom);
  // Smaller boxes are only cleared in the box colours, without edges or title.
  if (w > 2 && h > 2) draw_frame(con, w, h, title);
  // Keeping the bottom edge's row in the window means that a write into the last cell above the
  // edge is not a write into the window's last cell, and so does not scroll the contents.
  con.con_window(left + 1, top + 1, right - 1, bottom);
  con.con_cursor(CursorShape::kUnderline);
}

void fill_rect(Console& con, int left, int top, int right, int bottom, PcColor foreground,
               PcColor background, char fill) {
  set_colors(con, foreground, background);
  con.con_cursor(CursorShape::kHidden);
  const std::string line(static_cast<std::size_t>(right - left + 1), fill);
  for (int row = top; row <= bottom; ++row) {
    con.con_goto(left, row);
    con.con_write(line);
  }
  if (bottom == 25) {
    // Writing the screen's last cell scrolled it up a line: push everything back down.
    con.con_goto(left, top);
    // With top = 1 the scroll has left the filled rows at 1 to 24. The inserted line moves them to
    // 2 to 25, and the last write fills row 1 again.
    con.con_insert_line();
    con.con_write(line);
  }
  con.con_cursor(CursorShape::kUnderline);
}

void set_colors(Console& con, PcColor foreground, PcColor background) {
  con.con_set_color(foreground);
  con.con_set_background(background);
}

void normal_colors(Console& con) {
  set_colors(con, kGrey, kBlack);
}

// Zeroes exactly count bytes; bytes behind them keep their values.
void clear_buffer(char* buffer, std::size_t count) {
  std::memset(buffer, 0, count);
}

}  // namespace zeb
