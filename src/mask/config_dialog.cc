/*
 * Lets the user edit a zero-filled copy of config_path in a box, so the settings stay untouched
 * until the loop ends. Enter with a differing name then stores it, flags the reload and resets the
 * settings; the saved screen comes back on either way out.
 */
#include "mask/config_dialog.h"

#include <cstring>

#include "base/settings.h"
#include "config/settings_reset.h"
#include "console/console.h"
#include "console/keys.h"
#include "console/widgets.h"
#include "mask/input_mask.h"
#include "mask/saved_screen.h"

namespace zeb {

namespace {

constexpr int kFieldWidth = 60;
constexpr std::size_t kCopySize = 180;

// Byte by byte over the length of the copy, a shorter config_path differing at its end.
bool differs(std::string_view config_path, const char* copy) {
  // With "/cfg/ZEB.ZEB" in use, "/cfg/ZEB" matches over its 8 characters and doesn't differ, while
  // "/cfg/ZEB.ZEBX" has 13 against 12 and does.
  const std::size_t n = std::strlen(copy);
  return n > config_path.size() || config_path.compare(0, n, copy) != 0;
}

}  // namespace

void config_dialog(MaskContext& program) {
  Console& con = program.console;
  Settings& s = program.settings;
  SavedScreen saved(con);
  draw_box(con, 10, 8, 71, 11, kBlue, kCyan, "Aktuelles Config-File (.ZEB)", true);
  con.con_cursor(CursorShape::kHidden);
  char copy[kCopySize];
  static_assert(kCopySize > PathText::kCapacity);
  clear_buffer(copy, sizeof copy);
  // string_view::copy writes no terminator; the cleared buffer, larger than kCapacity, supplies
  // it.
  s.config_path.view().copy(copy, PathText::kCapacity);
  // The box's inside window starts at screen column 11, row 9.
  show_text(con, "Dateinamen bitte komplett mit /PFAD/DATEI.EXT angeben!!!", 1, 2, kBlack, kCyan,
            0);
  KeyCode k;
  // Other keys that end editing reopen the field on the same buffer, so typed text survives.
  do {
    k = edit_field(con, copy, 1, 1,
                   {.editing = {kWhite, kRed}, .resting = {kBlack, kCyan}, .width = kFieldWidth});
  } while (k != kKeyEnter && k != kKeyEsc);
  if (k == kKeyEnter && differs(s.config_path.view(), copy)) {
    s.config_path.assign_cut(copy);
    s.reload_config_path.assign_cut(copy);
    s.reload_config = true;
    reset_settings(program.settings, program.args, program.translation);
  }
  con.con_cursor(CursorShape::kBlock);
  saved.restore();
}

}  // namespace zeb
