// What every dialog of the mask takes before it draws and puts back when it closes: the
// output window and all cells of the screen.
#pragma once

#include <array>

#include "console/console.h"
#include "console/screen_model.h"

namespace zeb {

class SavedScreen {
 public:
  // Remembers the window and the whole screen, columns 1-80, rows 1-25.
  explicit SavedScreen(Console& con);
  // Sets the remembered window again, then writes the saved cells back.
  void restore();

 private:
  Console& con_;
  TextInfo info_;
  std::array<unsigned char, 2 * ScreenModel::kWidth * ScreenModel::kHeight> cells_{};
};

// Writes one character at column, row of the current window in the given colours.
void put_mark(Console& con, int column, int row, char mark, PcColor foreground, PcColor background);

}  // namespace zeb
