#include "mask/area_dialog.h"

#include <string>
#include <vector>

#include "base/settings.h"
#include "console/console.h"
#include "console/keys.h"
#include "console/widgets.h"
#include "mask/input_mask.h"
#include "mask/saved_screen.h"

namespace zeb {

namespace {

constexpr int kFields = 32;
constexpr int kFieldWidth = 30;

// Field f: include entries 1-16 for f = 0-15, exclude entries 1-16 for f = 16-31; each
// list in a left column of 8 and a right one of 8. Window coordinates inside the box.
struct Field {
  int column, row;
};

Field field_at(int f) {
  const int entry = f % 16;
  return {entry < 8 ? 2 : 33, (f < 16 ? 3 : 14) + entry % 8};
}

Term& slot(Settings& s, int f) {
  return (f < 16 ? s.areainclude : s.areaexclude)[static_cast<std::size_t>(f % 16)];
}

std::string text_of(const Term& term) {
  return std::string(term.view());
}

void draw_dialog(MaskContext& program) {
  Console& con = program.console;
  draw_box(con, 8, 2, 72, 24, kBlue, kCyan, "ZEB - Areainclude/Areaexclude", true);
  con.con_cursor(CursorShape::kHidden);
  show_text(con, "* AREAS in denen gesucht werden soll (AREAINCLUDE) *", 1, 1, kWhite, kBlue, 1);
  for (int f = 0; f < 16; ++f) {
    show_field(con, text_of(slot(program.settings, f)).c_str(), field_at(f).column, field_at(f).row,
               kWhite, kCyan, 1);
  }
  show_text(con, "* AREAS in denen NICHT gesucht werden soll (AREAEXCLUDE) *", 1, 12, kWhite, kBlue,
            1);
  for (int f = 16; f < kFields; ++f) {
    show_field(con, text_of(slot(program.settings, f)).c_str(), field_at(f).column, field_at(f).row,
               kWhite, kCyan, 1);
  }
}

// Edits field f; gives the key that ended editing.
KeyCode edit_area_field(MaskContext& program, int f) {
  Term& term = slot(program.settings, f);
  // The field editor, inserting into a full text, writes one byte past the text's end.
  char buffer[Term::kCapacity + 2];
  clear_buffer(buffer, sizeof buffer);
  term.view().copy(buffer, Term::kCapacity);
  const Field at = field_at(f);
  const KeyCode k =
      edit_field(program.console, buffer, at.column, at.row,
                 {.editing = {kWhite, kRed}, .resting = {kWhite, kCyan}, .width = kFieldWidth});
  term.assign_cut(buffer);
  return k;
}

// Moves the filled entries up in their order and counts them.
void close_gaps(TermList& list) {
  std::vector<std::string> filled;
  for (std::size_t i = 0; i < TermList::kCapacity; ++i)
    if (!list[i].empty()) filled.push_back(text_of(list[i]));
  list.clear();
  for (const std::string& entry : filled) list.add(entry);
}

}  // namespace

void area_dialog(MaskContext& program) {
  Settings& s = program.settings;
  SavedScreen saved(program.console);
  draw_dialog(program);
  int f = 0;
  for (;;) {
    const KeyCode k = edit_area_field(program, f);
    if (k == kKeyEsc) break;
    if (k == kKeyF1) {
      area_help(program);
    } else if (k == kKeyUp) {
      f = f == 0 ? kFields - 1 : f - 1;
    } else if (k == kKeyAltI) {
      f = 0;
    } else if (k == kKeyAltE) {
      f = 16;
    } else if (k == kKeyEnter || k == kKeyDown) {
      f = (f + 1) % kFields;
    } else if (f == kFields - 1) {
      break;  // any other key that ends editing leaves from the last field
    } else {
      ++f;
    }
  }
  close_gaps(s.areainclude);
  close_gaps(s.areaexclude);
  saved.restore();
}

void area_help(MaskContext& program) {
  Console& con = program.console;
  SavedScreen saved(con);
  draw_box(con, 16, 8, 65, 18, kCyan, kBlue, "ZEB - Areainclude/-exclude-Hilfe", true);
  con.con_cursor(CursorShape::kHidden);
  struct Line {
    int row;
    const char* text;
  };
  constexpr Line kLines[] = {
      {2, "ALT + I      ==>  1. Pos. AREAINCLUDE"},
      {3, "ALT + E      ==>  1. Pos. AREAEXCLUDE"},
      {4, "CRSR Up/Down ==>  1 Feld nach oben/unten"},
      {5,
       "ESC          ==>  Einstellungen \x81"
       "bernehmen"},
      {7, "Achtung: Die Eingabe erlaubt max. 30 Zeichen,"},
      {8, "         im Config-File sind bis zu 40 erlaubt."},
  };
  for (const Line& line : kLines) show_text(con, line.text, 1, line.row, kGrey, kBlue, 20);
  read_key(con);
  con.con_cursor(CursorShape::kBlock);
  saved.restore();
}

}  // namespace zeb
