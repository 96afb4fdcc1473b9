/*
 * Keeps a text screen in memory and turns console output into changes of its cells. Bytes written
 * through ModelConsole reach put one at a time; it stores them at the cursor, wraps at the
 * window's right edge and scrolls at its bottom. The cursor is held in screen coordinates and
 * stays inside the window, which the clearing, scrolling and line-inserting code relies on for its
 * bounds. Saving and restoring rectangles ignores window and cursor. The functions at the end turn
 * cells into strings that can be compared.
 */
#include "console/screen_model.h"

#include <cstdio>

#include "console/glyphs.h"

namespace zeb {

ScreenModel::ScreenModel() {
  cells_.fill(Cell{});
}

bool ScreenModel::valid_rect(int left, int top, int right, int bottom) {
  return left >= 1 && top >= 1 && right <= kWidth && bottom <= kHeight && left <= right &&
         top <= bottom;
}

// Blanks take the current attribute, not the normal one, so clearing and scrolling paint the
// background colour set last.
void ScreenModel::blank_row(int row, int from, int to) {
  for (int column = from; column <= to; ++column) {
    cell(column, row) = Cell{' ', static_cast<unsigned char>(attribute_)};
  }
}

void ScreenModel::scroll_up() {
  // Runs from the top down so that each row is read before it is overwritten.
  for (int row = top_; row < bottom_; ++row) {
    for (int column = left_; column <= right_; ++column) cell(column, row) = cell(column, row + 1);
  }
  blank_row(bottom_, left_, right_);
}

void ScreenModel::put(unsigned char byte) {
  switch (byte) {
    case '\b':
      if (x_ > left_) --x_;
      break;
    case '\n':
      // LF keeps the column; only CR goes back to the left edge.
      ++y_;
      break;
    case '\r':
      x_ = left_;
      break;
    default:
      cell(x_, y_) = Cell{byte, static_cast<unsigned char>(attribute_)};
      ++x_;
      break;
  }
  // The wrap comes at once: a byte written in column 80 of the full screen takes x_ to 81, then to
  // column 1 of the next row.
  if (x_ > right_) {
    x_ = left_;
    ++y_;
  }
  // Going below the bottom row, also by writing the bottom-right cell, scrolls the window.
  if (y_ > bottom_) {
    scroll_up();
    y_ = bottom_;
  }
}

void ScreenModel::go_to(int column, int row) {
  if (column < 1 || row < 1 || column > right_ - left_ + 1 || row > bottom_ - top_ + 1) return;
  x_ = left_ + column - 1;
  y_ = top_ + row - 1;
}

void ScreenModel::set_window(int left, int top, int right, int bottom) {
  if (!valid_rect(left, top, right, bottom)) return;
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  // Homing the cursor keeps it inside the new window.
  x_ = left;
  y_ = top;
}

void ScreenModel::clear() {
  for (int row = top_; row <= bottom_; ++row) blank_row(row, left_, right_);
  x_ = left_;
  y_ = top_;
}

void ScreenModel::clear_eol() {
  blank_row(y_, x_, right_);
}

void ScreenModel::insert_line() {
  // Runs from the bottom up; the other direction would copy the cursor's row into all rows below
  // it.
  for (int row = bottom_; row > y_; --row) {
    for (int column = left_; column <= right_; ++column) cell(column, row) = cell(column, row - 1);
  }
  blank_row(y_, left_, right_);
}

// Writes character and attribute for each cell, row by row, so the full screen needs 80 * 25 * 2 =
// 4000 bytes.
bool ScreenModel::save_rect(int left, int top, int right, int bottom, unsigned char* buffer) const {
  if (!valid_rect(left, top, right, bottom)) return false;
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      *buffer++ = cell(column, row).ch;
      *buffer++ = cell(column, row).attr;
    }
  }
  return true;
}

bool ScreenModel::restore_rect(int left, int top, int right, int bottom,
                               const unsigned char* buffer) {
  if (!valid_rect(left, top, right, bottom)) return false;
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      cell(column, row) = Cell{buffer[0], buffer[1]};
      buffer += 2;
    }
  }
  return true;
}

TextInfo ScreenModel::text_info() const {
  TextInfo info;
  info.win_left = left_;
  info.win_top = top_;
  info.win_right = right_;
  info.win_bottom = bottom_;
  info.attribute = attribute_;
  info.normal_attribute = kNormalAttribute;
  info.mode = 3;
  info.screen_height = kHeight;
  info.screen_width = kWidth;
  // Relative to the window, unlike the window's own edges above.
  info.cur_x = where_x();
  info.cur_y = where_y();
  return info;
}

void ModelConsole::con_write(std::string_view bytes) {
  for (char c : bytes) {
    if (c == '\a') {
      con_beep(3000, 100);
    } else {
      model_.put(static_cast<unsigned char>(c));
    }
  }
}

int ScriptedKeys::next_code() {
  if (codes_.empty()) return 27;
  int code = codes_.front();
  codes_.pop_front();
  return code;
}

std::vector<std::string> render_lines(const ScreenModel& model) {
  std::vector<std::string> lines;
  for (int row = 1; row <= ScreenModel::kHeight; ++row) {
    std::string line;
    for (int column = 1; column <= ScreenModel::kWidth; ++column) {
      line += glyph_utf8(model.cell(column, row).ch);
    }
    // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

std::string attribute_runs(const ScreenModel& model, int row) {
  std::string runs;
  int column = 1;
  while (column <= ScreenModel::kWidth) {
    int attr = model.cell(column, row).attr;
    int count = 0;
    while (column <= ScreenModel::kWidth && model.cell(column, row).attr == attr) {
      ++column;
      ++count;
    }
    char run[16];
    std::snprintf(run, sizeof run, "%s%02X*%d", runs.empty() ? "" : " ", attr, count);
    runs += run;
  }
  return runs;
}

}  // namespace zeb
