/*
 * Runs the widgets against a ScreenConsole and compares the resulting screen model with expected
 * text and colours. Each test builds its own Screen, so no window, colour or cursor carries over
 * from another. Rows are read back as UTF-8 lines without trailing blanks and as attribute runs
 * such as "07*2 4F*5 07*73": hexadecimal attribute times number of cells, adding up to 80. Many
 * tests put dots on the screen first, because a stray scroll or an overwritten shadow cell would
 * not show on blanks.
 */
#include "console/widgets.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen_model.h"

namespace zeb {
namespace {

// keys has to be declared before con: members are initialised in declaration order, and con is
// built from keys. Row numbers count from 1, as on the console.
struct Screen {
  ScriptedKeys keys;
  ScreenConsole con{keys};
  const ScreenModel& model() const { return con.model(); }
  std::string line(int row) const { return render_lines(con.model())[row - 1]; }
  std::string attrs(int row) const { return attribute_runs(con.model(), row); }
  // Fills rows 1 to 24 with dots so that the shadow and the box edges show.
  void dots() {
    // Stopping at row 24 keeps fill_rect out of its branch for row 25, so these tests do not
    // depend on the scroll repair.
    fill_rect(con, 1, 1, 80, 24, kGrey, kBlack, '.');
    con.con_window(1, 1, 80, 25);
  }
};

std::string dots(int n) {
  return std::string(static_cast<std::size_t>(n), '.');
}

TEST(Widgets, ShowTextAndShowField) {
  struct Case {
    bool field;
    const char* text;
    int width;
    const char* shown;
    const char* attrs;
  };
  const Case cases[] = {
      {false, "a b", 5, "  a b", "07*2 4F*5 07*73"},
      {true, "a b", 5, "  a·b", "07*2 4F*5 07*73"},  // padding blanks stay blanks
      {false, "", 4, "", "07*2 4F*4 07*74"},
      {true, "too long", 3, "  too·long", "07*2 4F*8 07*70"},  // written whole
  };
  for (const Case& c : cases) {
    Screen s;
    // The window starts at screen row 3, so row 2 inside it is screen row 4. This shows that the
    // position is relative to the window.
    s.con.con_window(1, 3, 80, 25);
    (c.field ? show_field : show_text)(s.con, c.text, 3, 2, kWhite, kRed, c.width);
    EXPECT_EQ(s.line(4), c.shown) << c.text;
    EXPECT_EQ(s.attrs(4), c.attrs) << c.text;
  }
}

TEST(Widgets, DrawBoxFrameShadowAndInsideWindow) {
  Screen s;
  s.dots();
  draw_box(s.con, 3, 2, 12, 6, kBlue, kCyan, "Hi", true);
  EXPECT_EQ(s.line(1), dots(80));
  EXPECT_EQ(s.line(2),
            ".."
            "┌──┤Hi├──┐" +
                dots(68));
  for (int row = 3; row <= 5; ++row)
    EXPECT_EQ(s.line(row),
              ".."
              "│        │" +
                  dots(68));
  EXPECT_EQ(s.line(6),
            ".."
            "└────────┘" +
                dots(68));
  EXPECT_EQ(s.line(7), dots(80));  // the shadow keeps the characters
  // No shadow beside the top row: the right strip covers column 13 from row 3 to row 7, the lower
  // one columns 5 to 13 of row 7, which gives the run of 9.
  EXPECT_EQ(s.attrs(2), "07*2 31*10 07*68");
  EXPECT_EQ(s.attrs(3), "07*2 31*10 08*1 07*67");
  EXPECT_EQ(s.attrs(6), "07*2 31*10 08*1 07*67");
  EXPECT_EQ(s.attrs(7), "07*4 08*9 07*67");

  const TextInfo info = s.con.con_text_info();
  EXPECT_EQ(info.win_left, 4);
  EXPECT_EQ(info.win_top, 3);
  EXPECT_EQ(info.win_right, 11);
  EXPECT_EQ(info.win_bottom, 6);  // the bottom edge's row belongs to the inside
  EXPECT_EQ(s.model().cursor_kind(), 2);
}

TEST(Widgets, DrawBoxTitlePlacement) {
  struct Case {
    int right;
    const char* title;
    const char* top;
  };
  // w is right - 1 here. Halving w and the title length separately decides where an odd cell goes:
  // "abc" with w = 9 has the longer run on its left, "ab" with w = 10 on its right.
  const Case cases[] = {
      {10, "", "┌────────┐"},        {10, "ab", "┌──┤ab├──┐"},
      {10, "abc", "┌──┤abc├─┐"},     {11, "ab", "┌──┤ab├───┐"},
      {11, "abc", "┌──┤abc├──┐"},    {10, "abcdef", "┌┤abcdef├┐"},  // exactly w - 3
      {10, "abcdefg", "┌────────┐"},                                // longer than w - 3: plain edge
  };
  for (const Case& c : cases) {
    Screen s;
    draw_box(s.con, 1, 1, c.right, 5, kBlue, kCyan, c.title, false);
    EXPECT_EQ(s.line(1), c.top) << c.title;
  }
}

TEST(Widgets, DrawBoxOfTheAreaDialog) {
  Screen s;
  const char* title = "ZEB - Areainclude/Areaexclude";  // 29 characters
  draw_box(s.con, 8, 2, 72, 24, kBlue, kCyan, title, true);
  const TextInfo info = s.con.con_text_info();
  EXPECT_EQ(info.win_left, 9);
  EXPECT_EQ(info.win_top, 3);
  EXPECT_EQ(info.win_right, 71);
  EXPECT_EQ(info.win_bottom, 24);
  // w is 64, so the title starts in window column 64 - 32 - 14 + 1 = 19, which is screen column
  // 26. The marks stand on either side, at 25 and 26 + 29 = 55.
  EXPECT_EQ(s.model().cell(25, 2).ch, 180);
  EXPECT_EQ(s.model().cell(26, 2).ch, 'Z');
  EXPECT_EQ(s.model().cell(55, 2).ch, 195);
  EXPECT_EQ(s.model().cell(72, 24).ch, 217);
  EXPECT_EQ(s.attrs(25), "07*9 08*64 07*7");
}

TEST(Widgets, DrawBoxWithoutFrameOrShadow) {
  Screen s;
  s.dots();
  // The shadow does not depend on the frame: this box still darkens column 8 and, in row 11,
  // columns 7 and 8.
  draw_box(s.con, 5, 3, 7, 10, kYellow, kBlue, "x", true);   // w = 2: no frame
  draw_box(s.con, 20, 3, 40, 5, kYellow, kBlue, "", true);   // h = 2: no frame
  draw_box(s.con, 60, 3, 80, 10, kYellow, kBlue, "", true);  // right = 80: no shadow
  EXPECT_EQ(s.line(3),
            dots(4) + "   " + dots(12) + std::string(21, ' ') + dots(19) + "┌───────────────────┐");
  EXPECT_EQ(s.line(10), dots(4) + "   " + dots(52) + "└───────────────────┘");
  EXPECT_EQ(s.attrs(4), "07*4 1E*3 08*1 07*11 1E*21 08*1 07*18 1E*21");
  EXPECT_EQ(s.attrs(11), "07*6 08*2 07*72");
}

TEST(Widgets, BoxesAtTheScreenEdgeNeverScroll) {
  Screen s;
  s.dots();
  // The frame's last corner lies in the last cell of the window and of the box's lowest screen
  // row. Row 1 keeping its dots shows that drawing it did not scroll the screen.
  draw_box(s.con, 10, 20, 30, 25, kWhite, kBlue, "", true);  // last row is row 25: no shadow
  EXPECT_EQ(s.line(1), dots(80));
  EXPECT_EQ(s.line(25), std::string(9, ' ') + "└───────────────────┘");
  EXPECT_EQ(s.attrs(24), "07*9 1F*21 07*50");

  // Columns 62 to 80 of row 25 turn dark, 19 cells. They are changed by saving and restoring the
  // rectangle, not by writing text, so even the screen's last cell causes no scroll.
  draw_box(s.con, 60, 10, 79, 24, kWhite, kBlue, "", true);  // the shadow reaches cell 80, 25
  EXPECT_EQ(s.line(1), dots(80));
  EXPECT_EQ(s.line(24), dots(9) + "│                   │" + dots(29) + "└──────────────────┘.");
  EXPECT_EQ(s.attrs(25), "07*9 1F*21 07*31 08*19");
}

TEST(Widgets, FillRect) {
  Screen s;
  fill_rect(s.con, 1, 1, 80, 25, kGrey, kBlue, static_cast<char>(176));
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(s.attrs(row), "17*80") << row;
    for (int column = 1; column <= 80; ++column) {
      // ASSERT ends the test at the first wrong cell; EXPECT could report up to 2000 of them.
      ASSERT_EQ(s.model().cell(column, row).ch, 176) << column << "," << row;
    }
  }
  EXPECT_EQ(s.model().cursor_kind(), 2);

  Screen w;
  w.con.con_window(11, 5, 30, 10);
  // Column 2, row 2 of a window starting at 11, 5 is screen cell 12, 6, so 11 blanks come before
  // the fill.
  fill_rect(w.con, 2, 2, 5, 3, kBlack, kGrey, '#');  // window-relative
  EXPECT_EQ(w.line(6), std::string(11, ' ') + "####");
  EXPECT_EQ(w.line(7), std::string(11, ' ') + "####");
  EXPECT_EQ(w.line(8), "");
  EXPECT_EQ(w.attrs(7), "07*11 70*4 07*65");
}

TEST(Widgets, ColoursAndBuffers) {
  Screen s;
  set_colors(s.con, kYellow, kGreen);
  // The background is the high digit and the foreground the low one: green 2, yellow E.
  EXPECT_EQ(s.con.con_text_info().attribute, 0x2E);
  normal_colors(s.con);
  EXPECT_EQ(s.con.con_text_info().attribute, 0x07);
  char buffer[6] = "abcde";
  clear_buffer(buffer, 4);
  // Both strings are given their length, as a comparison of C strings would end at the first zero
  // byte. The 'e' just behind the 4 cleared bytes must survive.
  EXPECT_EQ(std::string(buffer, 6), std::string("\0\0\0\0e\0", 6));
}

}  // namespace
}  // namespace zeb
