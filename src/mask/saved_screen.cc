/*
 * Copies the window bounds and the screen's cells on construction and writes them back only when
 * restore is called, not on destruction.
 */
#include "mask/saved_screen.h"

#include "console/widgets.h"

namespace zeb {

SavedScreen::SavedScreen(Console& con) : con_(con), info_(con.con_text_info()) {
  con_.con_save_rect(1, 1, ScreenModel::kWidth, ScreenModel::kHeight, cells_.data());
}

void SavedScreen::restore() {
  con_.con_window(info_.win_left, info_.win_top, info_.win_right, info_.win_bottom);
  con_.con_restore_rect(1, 1, ScreenModel::kWidth, ScreenModel::kHeight, cells_.data());
}

void put_mark(Console& con, int column, int row, char mark, PcColor foreground,
              PcColor background) {
  // The view covers just this one parameter, so no terminating zero is needed.
  show_text(con, std::string_view(&mark, 1), column, row, foreground, background, 1);
}

}  // namespace zeb
