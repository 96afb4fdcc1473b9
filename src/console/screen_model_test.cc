/*
 * Drives a ScreenConsole through its con_ calls and checks the cell model it leaves behind,
 * without a terminal. Each test starts from its own Screen, so no text, window or colour carries
 * over between tests. Two coordinate systems meet here, both counted from 1: the cursor and
 * con_goto are relative to the current window, while line(), cell(), con_window and the rectangle
 * calls use screen positions.
 */
#include "console/screen_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zeb {
namespace {

// keys must stay declared before con: members are initialised in declaration order, and con is
// constructed from keys.
struct Screen {
  ScriptedKeys keys;
  ScreenConsole con{keys};
  // Rows count from 1, the rendered lines from 0. Blanks at the end of a row are missing from the
  // text, so an empty row compares equal to "".
  std::string line(int row) const { return render_lines(con.model())[row - 1]; }
  std::pair<int, int> where() const { return {con.con_where_x(), con.con_where_y()}; }
};

TEST(ScreenModel, WriteWrapsAtWindowEdgeAndBottomRightCellScrolls) {
  Screen s;
  s.con.con_write("outside");
  s.con.con_window(11, 5, 20, 7);
  // Twenty characters fill two rows of the ten-column window, so the cursor ends at window (1, 3),
  // which is screen row 7.
  s.con.con_write("abcdefghijklmnopqrst");
  EXPECT_EQ(s.line(1), "outside");
  EXPECT_EQ(s.line(5), "          abcdefghij");
  EXPECT_EQ(s.line(6), "          klmnopqrst");
  EXPECT_EQ(s.where(), std::make_pair(1, 3));

  // Set before the write that scrolls, so the new bottom row gets 0x17: blue (1) behind the
  // default foreground 7.
  s.con.con_set_background(kBlue);
  s.con.con_write("uvwxyz0123");  // ends in the window's bottom-right cell
  EXPECT_EQ(s.line(1), "outside");
  EXPECT_EQ(s.line(5), "          klmnopqrst");
  EXPECT_EQ(s.line(6), "          uvwxyz0123");
  EXPECT_EQ(s.line(7), "");
  EXPECT_EQ(s.line(8), "");
  EXPECT_EQ(s.where(), std::make_pair(1, 3));
  // The line scrolled in takes the current attribute; the rest of the row keeps its own.
  EXPECT_EQ(attribute_runs(s.con.model(), 7), "07*10 17*10 07*60");
}

TEST(ScreenModel, ControlBytes) {
  Screen s;
  s.con.con_window(5, 3, 30, 10);
  s.con.con_write("\b\ab");  // BS at the left edge stays; BEL writes nothing
  EXPECT_EQ(s.where(), std::make_pair(2, 1));
  // c and d land in window columns 2 and 3, two backspaces return to column 2, and X replaces c
  // while d stays.
  s.con.con_write("cd\b\bX");  // BS erases nothing
  EXPECT_EQ(s.line(3), "    bXd");
  s.con.con_write("\nE");  // LF keeps the column
  EXPECT_EQ(s.line(4), "      E");
  s.con.con_write("\rF\r\nG");
  EXPECT_EQ(s.line(4), "    F E");
  EXPECT_EQ(s.line(5), "    G");
  // The explicit length is needed: built from the bare literal, the view would end at the NUL and
  // be empty.
  s.con.con_write(std::string_view("\0\t", 2));  // any other byte is a cell
  EXPECT_EQ(s.con.model().cell(6, 5).ch, 0);
  EXPECT_EQ(s.con.model().cell(7, 5).ch, '\t');
  EXPECT_EQ(s.con.beeps(), (std::vector<ScreenConsole::Beep>{{3000, 100}}));
}

TEST(ScreenModel, LineFeedOnBottomRowScrollsWindowOnly) {
  Screen s;
  s.con.con_write("top");
  s.con.con_window(1, 24, 80, 25);
  // The second line feed comes on screen row 25, so b moves up to row 24 and a is lost.
  s.con.con_write("a\r\nb\r\n");
  EXPECT_EQ(s.line(1), "top");
  EXPECT_EQ(s.line(24), "b");
  EXPECT_EQ(s.line(25), "");
}

TEST(ScreenModel, InvalidWindowAndGotoOutsideAreIgnored) {
  Screen s;
  s.con.con_window(10, 5, 19, 8);
  s.con.con_goto(3, 2);
  const TextInfo before = s.con.con_text_info();
  // Each entry breaks one rule: left or top below 1, right beyond 80, bottom beyond 25, left past
  // right, top past bottom.
  const int invalid[][4] = {{0, 5, 19, 8},   {10, 0, 19, 8}, {10, 5, 81, 8},
                            {10, 5, 19, 26}, {11, 5, 10, 8}, {10, 6, 19, 5}};
  for (const auto& w : invalid) {
    s.con.con_window(w[0], w[1], w[2], w[3]);
    // The window is 10 columns by 4 rows, so 11 and 5 are the first positions outside it.
    const int outside[][2] = {{0, 1}, {1, 0}, {11, 1}, {1, 5}};
    for (const auto& g : outside) s.con.con_goto(g[0], g[1]);
    const TextInfo after = s.con.con_text_info();
    EXPECT_EQ(after.win_left, 10);
    EXPECT_EQ(after.win_top, 5);
    EXPECT_EQ(after.win_right, 19);
    EXPECT_EQ(after.win_bottom, 8);
    EXPECT_EQ(after.cur_x, before.cur_x);
    EXPECT_EQ(after.cur_y, before.cur_y);
  }
  EXPECT_EQ(s.where(), std::make_pair(3, 2));
  s.con.con_goto(10, 4);  // the window's last cell is inside
  EXPECT_EQ(s.where(), std::make_pair(10, 4));
  s.con.con_window(80, 25, 80, 25);  // a one-cell window is valid; the cursor goes to it
  EXPECT_EQ(s.con.con_text_info().win_left, 80);
  EXPECT_EQ(s.where(), std::make_pair(1, 1));
}

TEST(ScreenModel, ClearClearEolAndInsertLineStayInsideWindow) {
  Screen s;
  for (int row = 1; row <= 6; ++row) s.con.con_write("##########\r\n");
  // The window lies inside the block of # signs, so a change that leaks past any edge shows up.
  s.con.con_window(3, 2, 6, 5);
  s.con.con_set_color(kYellow);
  s.con.con_set_background(kRed);
  s.con.con_goto(2, 2);
  // Window (2, 2) is screen column 4, row 3, so columns 4 to 6 are blanked.
  s.con.con_clear_eol();
  EXPECT_EQ(s.line(3), "###   ####");
  EXPECT_EQ(s.where(), std::make_pair(2, 2));
  s.con.con_write("x");
  s.con.con_goto(1, 2);
  s.con.con_insert_line();
  EXPECT_EQ(s.line(2), "##########");
  EXPECT_EQ(s.line(3), "##    ####");
  EXPECT_EQ(s.line(4), "###x  ####");
  EXPECT_EQ(s.line(5), "##########");  // the window's bottom row is lost
  EXPECT_EQ(s.line(6), "##########");
  EXPECT_EQ(attribute_runs(s.con.model(), 3), "07*2 4E*4 07*74");
  s.con.con_clear();
  EXPECT_EQ(s.line(4), "##    ####");
  EXPECT_EQ(s.where(), std::make_pair(1, 1));
  EXPECT_EQ(attribute_runs(s.con.model(), 5), "07*2 4E*4 07*74");
}

TEST(ScreenModel, SaveAndRestoreRectangles) {
  Screen s;
  s.con.con_set_color(kGreen);
  s.con.con_write("abc\r\ndef");
  // Two columns by two rows, with a character byte and an attribute byte for each cell.
  unsigned char buffer[2 * 2 * 2];
  ASSERT_TRUE(s.con.con_save_rect(2, 1, 3, 2, buffer));
  // The literal is split because a hex escape takes every hex digit that follows: "\x02c" would be
  // one escape.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), sizeof buffer), std::string("b\x02"
                                                                                     "c\x02"
                                                                                     "e\x02"
                                                                                     "f\x02",
                                                                                     8));
  s.con.con_window(40, 10, 50, 12);  // save and restore use screen coordinates
  EXPECT_TRUE(s.con.con_restore_rect(79, 24, 80, 25, buffer));
  EXPECT_EQ(s.line(24).substr(78), "bc");
  EXPECT_EQ(s.line(25).substr(78), "ef");
  EXPECT_EQ(s.where(), std::make_pair(1, 1));  // nothing scrolled, cursor untouched
  EXPECT_FALSE(s.con.con_save_rect(0, 1, 3, 2, buffer));
  EXPECT_FALSE(s.con.con_save_rect(3, 1, 2, 2, buffer));
  EXPECT_FALSE(s.con.con_restore_rect(79, 24, 81, 25, buffer));
}

TEST(ScreenModel, TextInfo) {
  Screen s;
  s.con.con_window(5, 6, 70, 20);
  s.con.con_set_color(kWhite);
  s.con.con_set_background(kBlue);
  s.con.con_write("abc");
  const TextInfo info = s.con.con_text_info();
  EXPECT_EQ(info.win_left, 5);
  EXPECT_EQ(info.win_top, 6);
  EXPECT_EQ(info.win_right, 70);
  EXPECT_EQ(info.win_bottom, 20);
  // Background 1 times 16 plus foreground 15 gives 0x1F.
  EXPECT_EQ(info.attribute, 0x1F);
  EXPECT_EQ(info.normal_attribute, 7);
  EXPECT_EQ(info.mode, 3);
  EXPECT_EQ(info.screen_width, 80);
  EXPECT_EQ(info.screen_height, 25);
  EXPECT_EQ(info.cur_x, 4);
  EXPECT_EQ(info.cur_y, 1);
}

}  // namespace
}  // namespace zeb
