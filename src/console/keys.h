// The one key reader and the one single-line field editor of all screens.
#pragma once

#include "console/console.h"

namespace zeb {

// One integer per key: a character key gives its code page 437 code (1-255); five control
// keys give scan code * 256 + control code; keys without a character give scan code * 256,
// except Ins, Del, F8 and F10 to F12; that holds for the keys no screen knows as well (Alt+A,
// Shift+Tab), so that no key without a character is ever typed as one.
using KeyCode = int;

inline constexpr KeyCode kKeyBackspace = 8;
inline constexpr KeyCode kKeyEnter = 13;
inline constexpr KeyCode kKeyEsc = 27;
inline constexpr KeyCode kKeyCtrlE = 0x1205;
inline constexpr KeyCode kKeyTab = 0x1709;
inline constexpr KeyCode kKeyCtrlEnter = 0x1C0A;
inline constexpr KeyCode kKeyCtrlO = 0x180F;
inline constexpr KeyCode kKeyCtrlS = 0x1F13;
inline constexpr KeyCode kKeyAltEsc = 0x0100;
inline constexpr KeyCode kKeyAltE = 0x1200;
inline constexpr KeyCode kKeyAltI = 0x1700;
inline constexpr KeyCode kKeyAltO = 0x1800;
inline constexpr KeyCode kKeyAltEnter = 0x1C00;
inline constexpr KeyCode kKeyAltS = 0x1F00;
inline constexpr KeyCode kKeyAltC = 0x2E00;
inline constexpr KeyCode kKeyF1 = 0x3B00;  // also F10, F11 and F12
inline constexpr KeyCode kKeyF2 = 0x3C00;
inline constexpr KeyCode kKeyF3 = 0x3D00;
inline constexpr KeyCode kKeyF4 = 0x3E00;
inline constexpr KeyCode kKeyF5 = 0x3F00;
inline constexpr KeyCode kKeyF6 = 0x4000;
inline constexpr KeyCode kKeyF7 = 0x4100;
inline constexpr KeyCode kKeyF8 = 0x41FA;
inline constexpr KeyCode kKeyF9 = 0x4300;
inline constexpr KeyCode kKeyHome = 0x4700;
inline constexpr KeyCode kKeyUp = 0x4800;
inline constexpr KeyCode kKeyPgUp = 0x4900;
inline constexpr KeyCode kKeyLeft = 0x4B00;
inline constexpr KeyCode kKeyRight = 0x4D00;
inline constexpr KeyCode kKeyEnd = 0x4F00;
inline constexpr KeyCode kKeyDown = 0x5000;
inline constexpr KeyCode kKeyPgDn = 0x5100;
inline constexpr KeyCode kKeyIns = 1000 + 0x52;
inline constexpr KeyCode kKeyDel = 1000 + 0x53;
inline constexpr KeyCode kKeyShiftF1 = 0x5400;
inline constexpr KeyCode kKeyShiftF2 = 0x5500;
inline constexpr KeyCode kKeyCtrlF1 = 0x5E00;
inline constexpr KeyCode kKeyAltF1 = 0x6800;
inline constexpr KeyCode kKeyAltF2 = 0x6900;
inline constexpr KeyCode kKeyCtrlLeft = 0x7300;
inline constexpr KeyCode kKeyCtrlRight = 0x7400;
inline constexpr KeyCode kKeyCtrlUp = 0x8D00;
inline constexpr KeyCode kKeyCtrlDown = 0x9100;
inline constexpr KeyCode kKeyAltUp = 0x9800;
inline constexpr KeyCode kKeyAltLeft = 0x9B00;
inline constexpr KeyCode kKeyAltRight = 0x9D00;
inline constexpr KeyCode kKeyAltDown = 0xA000;

// Waits for a key and gives its KeyCode.
KeyCode read_key(Console& con);

// The colours of a field: its text and the cells behind it.
struct FieldColors {
  PcColor foreground;
  PcColor background;
};
// How an input field is drawn: while it is edited, when editing is done, and its width in
// cells.
struct FieldStyle {
  FieldColors editing;
  FieldColors resting;
  int width;
};

// Edits the zero-terminated text in buffer (room for style.width + 1 bytes) in the field at
// column, row of the current window. Gives the key that ended editing; the buffer keeps the
// edited text whatever that key was.
KeyCode edit_field(Console& con, char* buffer, int column, int row, const FieldStyle& style);

}  // namespace zeb
