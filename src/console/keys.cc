#include "console/keys.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "console/widgets.h"

namespace zeb {
namespace {

KeyCode character_key(int code) {
  switch (code) {
    case 5:
      return kKeyCtrlE;
    case 9:
      return kKeyTab;
    case 10:
      return kKeyCtrlEnter;
    case 15:
      return kKeyCtrlO;
    case 19:
      return kKeyCtrlS;
    default:
      return code;
  }
}

KeyCode scan_key(int scan) {
  switch (scan) {
    case 0x42:
      return kKeyF8;
    case 0x44:  // F10, F11 and F12 act as F1
    case 0x85:
    case 0x86:
      return kKeyF1;
    case 0x52:
      return kKeyIns;
    case 0x53:
      return kKeyDel;
    default:
      // Every other key without a character too (Alt+A, Shift+Tab): never typed as one.
      return scan * 256;
  }
}

constexpr KeyCode kEndEditing[] = {kKeyEsc,   kKeyEnter, kKeyCtrlEnter, kKeyAltE,   kKeyAltI,
                                   kKeyAltO,  kKeyAltS,  kKeyCtrlE,     kKeyAltC,   kKeyUp,
                                   kKeyDown,  kKeyF1,    kKeyF2,        kKeyF3,     kKeyF4,
                                   kKeyAltF1, kKeyAltF2, kKeyShiftF1,   kKeyShiftF2};

bool ends_editing(KeyCode k) {
  return std::find(std::begin(kEndEditing), std::end(kEndEditing), k) != std::end(kEndEditing);
}

void put_char(Console& con, char c) {
  const char shown = c == ' ' ? kBlankMark : c;
  con.con_write(std::string_view(&shown, 1));
}

// Removes the character at position p (the cursor's cell), rewrites the rest of the text
// one cell further left, clears the cell of the former last character and puts the cursor
// back on p.
void delete_at(Console& con, char* buffer, int p, int column, int y) {
  const auto length = static_cast<int>(std::strlen(buffer));
  if (p >= length) return;
  std::memmove(buffer + p, buffer + p + 1, static_cast<std::size_t>(length - p));
  con.con_goto(column + p, y);
  write_field_text(con, buffer + p, 0);
  con.con_write(" ");
  con.con_goto(column + p, y);
}

// Types k at position i, the cursor being on cell x of the field.
void type_at(Console& con, char* buffer, KeyCode k, int i, int x, int y, int column, int width,
             bool insert) {
  auto length = static_cast<int>(std::strlen(buffer));
  if (insert && i < length) {
    // Only what stays inside the field moves: the text is cut to width below anyway, and a
    // full buffer has no room for one more byte.
    for (int j = std::min(length - 1, width - 2); j >= i; --j) {
      buffer[j + 1] = buffer[j];
      con.con_goto(column + j + 1, y);
      put_char(con, buffer[j + 1]);
    }
    length = std::min(length + 1, width);
    buffer[length] = '\0';
    con.con_goto(x, y);
  }
  put_char(con, static_cast<char>(k));
  if (i >= length) {
    for (int j = length; j < i; ++j) buffer[j] = ' ';
    buffer[i + 1] = '\0';
  }
  buffer[i] = static_cast<char>(k);
  if (x >= column + width - 1) con.con_goto(x, y);
  if (static_cast<int>(std::strlen(buffer)) > width) buffer[width] = '\0';
}

}  // namespace

KeyCode read_key(Console& con) {
  const int code = con.con_getch();
  if (code != 0) return character_key(code);
  return scan_key(con.con_getch());
}

KeyCode edit_field(Console& con, char* buffer, int column, int row, const FieldStyle& style) {
  const int width = style.width;
  bool insert = false;
  con.con_cursor(CursorShape::kUnderline);
  show_field(con, buffer, column, row, style.editing.foreground, style.editing.background, width);
  con.con_goto(column, row);
  for (;;) {
    const KeyCode k = read_key(con);
    const int x = con.con_where_x();
    const int y = con.con_where_y();
    const int i = x - column;
    const auto length = static_cast<int>(std::strlen(buffer));
    if (ends_editing(k)) {
      show_field(con, buffer, column, row, style.resting.foreground, style.resting.background,
                 width);
      return k;
    }
    switch (k) {
      case kKeyBackspace:
        if (x > column) {
          con.con_goto(x - 1, y);
          delete_at(con, buffer, i - 1, column, y);
        }
        break;
      case kKeyHome:
        con.con_goto(column, y);
        break;
      case kKeyEnd:
        con.con_goto(std::min(column + length, column + width - 1), y);
        break;
      case kKeyIns:
        insert = !insert;
        con.con_cursor(insert ? CursorShape::kBlock : CursorShape::kUnderline);
        break;
      case kKeyDel:
        delete_at(con, buffer, i, column, y);
        break;
      case kKeyLeft:
        if (x > column) con.con_goto(x - 1, y);
        break;
      case kKeyRight:
        if (x < column + width - 1 && x < column + length) con.con_goto(x + 1, y);
        break;
      default:
        if (k >= 1 && k <= 255) type_at(con, buffer, k, i, x, y, column, width, insert);
        break;
    }
  }
}

}  // namespace zeb
