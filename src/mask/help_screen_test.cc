/*
 * Runs the help page on a scripted console and checks its text, colours and cursor while it waits,
 * then the screen, window and cursor once a key has closed it.
 */
#include "mask/help_screen.h"

#include <gtest/gtest.h>

#include "support/mask_test_keys.h"

namespace zeb {
namespace {

using test::kSnap;
using test::MaskRig;

TEST(MaskHelp, PageTextColoursAndAnyKeyCloses) {
  MaskRig r;
  r.con.con_window(3, 3, 80, 25);
  // The snapshot is taken while the page waits; F5 closes it, and 'z' must stay unread.
  r.keys.press({kSnap, kKeyF5, 'z'});
  show_mask_help(r.con);

  EXPECT_EQ(r.keys.left(), 1u);  // both codes of the extended key were taken, no more
  const auto lines = render_lines(r.shot(0).model);
  EXPECT_EQ(lines[0].substr(9), "┌────────────────┤ZEB-Eingabemaske - Hilfe├─────────────────┐");
  EXPECT_EQ(r.cells_at(0, 11, 6, 59),
            "ALT + C      ==>  Aktuelles Config-File wählen             ");
  EXPECT_EQ(r.cells_at(0, 11, 12, 59),
            "F2           ==>  Filenamesuche (Suchbegriff im Filenamen!)");
  EXPECT_EQ(r.cells_at(0, 11, 17, 59),
            "                  In diesem Untermenü können Areas bei der ");
  EXPECT_EQ(r.cells_at(0, 11, 5, 59), std::string(59, ' '));
  // White lines, the two yellow ones, an empty row in the box colours; the shadow.
  EXPECT_EQ(attribute_runs(r.shot(0).model, 2), "07*9 31*1 3F*51 31*9 08*1 07*9");
  EXPECT_EQ(attribute_runs(r.shot(0).model, 9), "07*9 31*1 3E*51 31*9 08*1 07*9");
  EXPECT_EQ(attribute_runs(r.shot(0).model, 5), "07*9 31*61 08*1 07*9");
  EXPECT_EQ(r.shot(0).model.cursor_kind(), 0);

  EXPECT_EQ(render_lines(r.con.model()), std::vector<std::string>(25, ""));
  const TextInfo info = r.con.con_text_info();
  EXPECT_EQ(info.win_left, 3);
  EXPECT_EQ(info.win_top, 3);
  EXPECT_EQ(r.con.model().cursor_kind(), 1);
}

}  // namespace
}  // namespace zeb
