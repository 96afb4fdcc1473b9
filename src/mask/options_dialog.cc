/*
 * Draws a box over the mask and flips settings by key until Enter or Esc. One table drives both
 * the drawing and the key loop, so each row gives an option's key, place, text and flag together.
 * Flags change directly in program.settings, so closing has nothing to commit or undo.
 */
#include "mask/options_dialog.h"

#include "base/settings.h"
#include "console/console.h"
#include "console/keys.h"
#include "console/widgets.h"
#include "mask/input_mask.h"
#include "mask/saved_screen.h"

namespace zeb {

namespace {

struct Option {
  KeyCode key;
  int row;  // screen row
  const char* line;
  bool Settings::*flag;
};

constexpr Option kOptions[] = {
    {kKeyF1, 10, " F1  ==>  SHOW AREANAMES        [ ]", &Settings::showareanames},
    {kKeyF2, 11, " F2  ==>  TRANSLATE NONASCII    [ ]", &Settings::translate_nonascii},
    {kKeyF3, 12, " F3  ==>  KILL DOWNLOADCOUNTER  [ ]", &Settings::kill_downloadcounter},
};

// The box's inside window starts at screen column 22, row 9.
constexpr int kLeft = 22;
constexpr int kTop = 9;
constexpr int kMarkColumn = 55;

void show_mark(Console& con, const Option& option, bool on) {
  // Positions count from 1 inside the window: 55 - 22 + 1 = 34 is the blank between the brackets,
  // and F3's row is 12 - 9 + 1 = 4.
  put_mark(con, kMarkColumn - kLeft + 1, option.row - kTop + 1, on ? 'X' : ' ', kWhite, kCyan);
}

}  // namespace

void options_dialog(MaskContext& program) {
  Console& con = program.console;
  Settings& s = program.settings;
  // Must come before draw_box, which overwrites the cells kept here.
  SavedScreen saved(con);
  draw_box(con, 21, 8, 58, 14, kBlue, kCyan, "ZEB - Optionen", true);
  con.con_cursor(CursorShape::kHidden);
  for (const Option& option : kOptions) {
    show_text(con, option.line, 1, option.row - kTop + 1, kWhite, kCyan, 0);
    show_mark(con, option, s.*option.flag);
  }
  for (KeyCode k = read_key(con); k != kKeyEnter && k != kKeyEsc; k = read_key(con)) {
    for (const Option& option : kOptions) {
      if (k != option.key) continue;
      show_mark(con, option, !(s.*option.flag));
      s.*option.flag = !(s.*option.flag);
    }
  }
  con.con_cursor(CursorShape::kBlock);
  saved.restore();
}

}  // namespace zeb
