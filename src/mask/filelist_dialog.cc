#include "mask/filelist_dialog.h"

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

constexpr char kTriangle = 0x10;
constexpr int kFieldWidth = 55;

// The box's inside window starts at screen column 6, row 5; positions below are screen ones.
int wx(int column) {
  return column - 5;
}
int wy(int row) {
  return row - 4;
}

std::string text_of(std::string_view view) {
  return std::string(view);
}

// The rows of the four lists start at screen row 8: the command-line list, fileliste1-3.
constexpr int kFirstListRow = 8;
constexpr std::size_t kChoices = 4;

void show_mark(Console& con, std::size_t choice, char mark) {
  put_mark(con, wx(19), wy(kFirstListRow + static_cast<int>(choice)), mark, kRed, kCyan);
}

// A list name that does not fit suchdatei is not cut into the name of another file: the
// search then reports that it cannot open the (empty) list.
void choose_list(MaskContext& program, std::string_view name) {
  Settings& s = program.settings;
  if (!s.suchdatei.assign(name)) {
    s.suchdatei.clear();
    program.console.con_beep(3000, 100);
  }
}

void replace_first_argument(ArgumentList& args, std::string_view text) {
  std::vector<std::string> rest;
  for (std::size_t i = 1; i < args.size(); ++i) rest.push_back(text_of(args[i].view()));
  args.clear();
  args.add(text);
  for (const std::string& entry : rest) args.add(entry);
}

void draw_dialog(Console& con, const MaskContext& program) {
  const Settings& s = program.settings;
  draw_box(con, 5, 4, 75, 16, kBlue, kCyan, "ZEB - Filelisten-Auswahl", true);
  show_text(con, "* AKTUELLE FILELISTE *", wx(7), wy(6), kWhite, kBlue, 0);
  const char* labels[] = {"CMDLINE   :", "FILELISTE1:", "FILELISTE2:", "FILELISTE3:"};
  const std::string lists[] = {
      text_of(program.args.size() > 0 ? program.args[0].view() : std::string_view()),
      text_of(s.fileliste[1].view()), text_of(s.fileliste[2].view()),
      text_of(s.fileliste[3].view())};
  for (int i = 0; i < 4; ++i) {
    show_text(con, labels[i], wx(7), wy(kFirstListRow + i), kWhite, kCyan, 0);
    show_field(con, lists[i].c_str(), wx(20), wy(kFirstListRow + i), kWhite, kCyan, 0);
  }
  show_text(con, "CRSR Up/Down ==> Auswahl Fileliste", wx(7), wy(13), kBlack, kCyan, 0);
  show_text(con,
            "RETURN       ==> ge\x84nderte CMDLINE \x81"
            "bernehmen",
            wx(7), wy(14), kBlack, kCyan, 0);
  show_text(con, "ESC          ==> Abbruch", wx(7), wy(15), kBlack, kCyan, 0);
}

// The choice step: makes the list of list_choice (0 the command-line list, given as text;
// 1-3 fileliste1-3) the one searched, and marks it. The footers follow from the choice.
void apply_filelist_choice(MaskContext& program, std::string_view text) {
  Settings& s = program.settings;
  if (s.list_choice >= kChoices) s.list_choice = 0;
  choose_list(program, s.list_choice == 0 ? text : s.fileliste[s.list_choice].view());
  show_mark(program.console, s.list_choice, kTriangle);
}

}  // namespace

void filelist_dialog(MaskContext& program) {
  Console& con = program.console;
  Settings& s = program.settings;
  const std::string first =
      text_of(program.args.size() > 0 ? program.args[0].view() : std::string_view());
  // Room for any first argument, and for the field's 55 characters.
  char copy[ArgumentList::Entry::kCapacity + 1];
  clear_buffer(copy, sizeof copy);
  first.copy(copy, sizeof copy - 1);

  SavedScreen saved(con);
  draw_dialog(con, program);
  apply_filelist_choice(program, first);
  for (;;) {
    const KeyCode k =
        edit_field(con, copy, wx(20), wy(8),
                   {.editing = {kWhite, kRed}, .resting = {kWhite, kRed}, .width = kFieldWidth});
    if (k == kKeyEnter) {
      replace_first_argument(program.args, copy);
      apply_filelist_choice(program, copy);
      break;
    }
    if (k == kKeyEsc) break;
    if (k != kKeyDown && k != kKeyUp) continue;
    show_mark(con, s.list_choice, ' ');
    s.list_choice = (s.list_choice + (k == kKeyDown ? 1 : kChoices - 1)) % kChoices;
    apply_filelist_choice(program, copy);
  }
  saved.restore();
}

}  // namespace zeb
