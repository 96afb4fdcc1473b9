#include "mask/input_mask.h"

#include <string>

#include "base/settings.h"
#include "config/paths.h"
#include "console/console.h"
#include "console/keys.h"
#include "console/widgets.h"
#include "mask/area_dialog.h"
#include "mask/config_dialog.h"
#include "mask/editor_call.h"
#include "mask/filelist_dialog.h"
#include "mask/help_screen.h"
#include "mask/input_mask.h"
#include "mask/options_dialog.h"

namespace zeb {

namespace {

constexpr char kFill = static_cast<char>(0xB0);

constexpr int kFields = 17;
// As wide as a term can be, not the 40 columns the form once had: a field then always shows
// what its term holds, and the field editor's rules for a full field (overwrite in the last
// cell, insert pushes the last character out) are all there is to a term's end.
constexpr int kFieldWidth = 39;
static_assert(kFieldWidth == Term::kCapacity);
constexpr int kFieldColumn = 12;  // screen column
// The output window while fields are edited: columns 3-80, rows 3-25 of the screen.
constexpr int kWindowLeft = 3;
constexpr int kWindowTop = 3;

constexpr int kFieldRow[kFields] = {3, 4, 5, 6, 7, 9, 10, 11, 12, 14, 15, 16, 17, 19, 20, 21, 22};

// The four lists on the mask: first field, number of fields, label.
struct ListFields {
  int first, count;
  const char* label;
};
constexpr ListFields kLists[] = {
    {0, 5, "SUCH:    "}, {5, 4, "INCLUDE: "}, {9, 4, "EXCLUDE: "}, {13, 4, "OINCLUDE:"}};
static_assert(kLists[3].first + kLists[3].count == kFields);

// Calls f(row, list) for each row of kLists with the list of the settings it edits.
template <typename F>
void for_each_list(Settings& s, F&& f) {
  f(kLists[0], s.such);
  f(kLists[1], s.include);
  f(kLists[2], s.exclude);
  f(kLists[3], s.oinclude);
}

constexpr const char* kCopyright = "(c) 1995-2026 ZANTO";
constexpr const char* kContact = "Kontakt: Sysop";

void show_centred(Console& con, std::string_view text, int row) {
  const int column = 68 - static_cast<int>(text.size()) / 2;
  show_text(con, std::string(text).c_str(), column, row, kGrey, kBlue, 0);
}

class InputMask {
 public:
  explicit InputMask(MaskContext& program)
      : p_(program), con_(program.console), s_(program.settings) {}

  MaskEnd run();

 private:
  void open_lists();
  void draw();
  void draw_bottom_line();
  void draw_options_box();
  void show_check(int row, bool on);
  KeyCode edit(int f);
  void toggle(bool& flag, int row);
  void compact();
  MaskEnd finish(MaskEnd end);

  MaskContext& p_;
  Console& con_;
  Settings& s_;
  // Room for the field's text, its end, and the byte the field editor writes past a full
  // text when it inserts.
  char fields_[kFields][kFieldWidth + 2]{};
};

// Every list shows as many entries as it has fields, all empty.
void InputMask::open_lists() {
  for_each_list(s_, [](const ListFields& row, auto& list) {
    list.clear();
    for (int i = 0; i < row.count; ++i) list.add("");
  });
  for (auto& field : fields_) clear_buffer(field, sizeof field);
}

void InputMask::draw_bottom_line() {
  std::string line = "CFG: ";
  line += s_.config_path.view();
  if (!s_.mask_file.empty()) {
    // The file name is upper-cased in place, so the file is written under it too; a
    // directory in front of it is used as given.
    s_.mask_file.assign_cut(upper_file_part(s_.mask_file.view()));
    line += " -> ";
    line += s_.mask_file.view();
    line += kConfigExtension;
  }
  // The screen's last cell would scroll the screen up.
  if (line.size() > 79) line.resize(79);
  show_text(con_, line.c_str(), 1, 25, kGrey, kBlue, 0);
}

void InputMask::draw_options_box() {
  draw_box(con_, 55, 2, 78, 17, kGrey, kBlue, "Optionen", true);
  con_.con_window(1, 1, 80, 25);
  struct Label {
    const char* key;
    int key_column, key_row;
    const char* text;
    int text_column, text_row;
  };
  constexpr Label kLabels[] = {
      {" F1 ", 57, 4, "Hilfe          ", 62, 4},
      {" F2 ", 57, 6, "Filename    [ ]", 62, 6},
      {" F3 ", 57, 8, "Neufiles    [ ]", 62, 8},
      {" F4 ", 57, 10, "Optionen       ", 62, 10},
      {" ALT-F1 ", 63, 12, "Areainclude/-exclude", 57, 13},
      {" ALT-F2 ", 63, 15, " Filelisten-Auswahl ", 57, 16},
  };
  for (const Label& label : kLabels) {
    show_text(con_, label.key, label.key_column, label.key_row, kBlack, kCyan, 0);
    show_text(con_, label.text, label.text_column, label.text_row, kGrey, kBlue, 17);
  }
}

// The check marks stand at screen column 75 of rows 6 and 8.
void InputMask::show_check(int row, bool on) {
  const char mark[2] = {on ? 'X' : ' ', '\0'};
  show_text(con_, mark, 75 - kWindowLeft + 1, row - kWindowTop + 1, kWhite, kBlue, 1);
}

void InputMask::draw() {
  con_.con_window(1, 1, 80, 25);
  fill_rect(con_, 1, 1, 80, 25, kGrey, kBlue, kFill);
  draw_bottom_line();
  show_text(con_, "ZANTO", 66, 20, kGrey, kBlue, 0);
  show_text(con_, "QUERBAN TOLMIXERS", 60, 21, kGrey, kBlue, 0);
  show_centred(con_, kVersion, 22);
  show_centred(con_, kCopyright, 23);
  show_centred(con_, kContact, 24);
  draw_options_box();
  draw_box(con_, 2, 2, 52, 23, kGrey, kBlue, "Suchstrings", true);
  con_.con_window(kWindowLeft, kWindowTop, 80, 25);
  show_check(6, s_.filenamesuche);
  show_check(8, s_.neufiles);
  for (const ListFields& list : kLists)
    for (int f = list.first; f < list.first + list.count; ++f)
      show_text(con_, list.label, 1, kFieldRow[f] - kWindowTop + 1, kGrey, kBlue, 10);
}

// Edits field f and puts its text into its list entry at once.
KeyCode InputMask::edit(int f) {
  char* text = fields_[f];
  const int row = kFieldRow[f] - kWindowTop + 1;
  const int column = kFieldColumn - kWindowLeft + 1;
  const KeyCode k =
      edit_field(con_, text, column, row,
                 {.editing = {kWhite, kRed}, .resting = {kGrey, kBlue}, .width = kFieldWidth});
  for_each_list(s_, [&](const ListFields& row, auto& list) {
    if (f >= row.first && f < row.first + row.count)
      list[static_cast<std::size_t>(f - row.first)].assign_cut(text);
  });
  return k;
}

// The new mark is drawn first, then the flag flips.
void InputMask::toggle(bool& flag, int row) {
  show_check(row, !flag);
  flag = !flag;
}

// The filled fields of each list come first, in their order; the count is their number.
// An entry of blanks only counts as filled.
void InputMask::compact() {
  for_each_list(s_, [&](const ListFields& row, auto& list) {
    list.clear();
    for (int f = row.first; f < row.first + row.count; ++f)
      if (fields_[f][0] != '\0') list.add(fields_[f]);
  });
}

MaskEnd InputMask::finish(MaskEnd end) {
  con_.con_window(1, 1, 80, 25);
  normal_colors(con_);
  con_.con_clear();
  return end;
}

MaskEnd InputMask::run() {
  open_lists();
  draw();
  int f = 0;
  for (;;) {
    switch (edit(f)) {
      case kKeyEnter:
      case kKeyDown:
        f = (f + 1) % kFields;
        break;
      case kKeyUp:
        f = (f + kFields - 1) % kFields;
        break;
      case kKeyAltS:
        f = kLists[0].first;
        break;
      case kKeyAltI:
        f = kLists[1].first;
        break;
      case kKeyAltE:
        f = kLists[2].first;
        break;
      case kKeyAltO:
        f = kLists[3].first;
        break;
      case kKeyF1:
        show_mask_help(con_);
        break;
      case kKeyF2:
        toggle(s_.filenamesuche, 6);
        break;
      case kKeyF3:
        toggle(s_.neufiles, 8);
        break;
      case kKeyF4:
        options_dialog(p_);
        break;
      case kKeyAltF1:
        area_dialog(p_);
        break;
      case kKeyAltF2:
        filelist_dialog(p_);
        break;
      case kKeyAltC:
        config_dialog(p_);
        if (s_.reload_config) return finish(MaskEnd::kReload);
        break;
      case kKeyCtrlE:
        editor_call(p_);
        return finish(MaskEnd::kReload);
      case kKeyCtrlEnter:
        compact();
        return finish(MaskEnd::kSearch);
      case kKeyEsc:
        return finish(MaskEnd::kQuit);
      case kKeyShiftF1:
      case kKeyShiftF2:
        if (f == kFields - 1) return finish(MaskEnd::kQuit);
        ++f;
        break;
      default:
        break;
    }
  }
}

}  // namespace

MaskEnd input_mask(MaskContext& program) {
  return InputMask(program).run();
}

}  // namespace zeb
