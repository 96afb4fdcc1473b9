#include "mask/area_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_plan.h"
#include "support/mask_test_keys.h"

namespace zeb {
namespace {

using test::kSnap;
using test::MaskRig;

std::vector<std::string> entries(const TermList& list) {
  std::vector<std::string> result;
  for (const Term& entry : list) result.emplace_back(entry.view());
  return result;
}

void add(TermList& list, std::initializer_list<const char*> texts) {
  for (const char* text : texts) list.add(text);
}

TEST(AreaDialog, LayoutShowsTheFirstSixteenEntriesOfEachList) {
  MaskRig r;
  Settings& s = r.program.settings;
  add(s.areainclude, {"Games", "Dos Tools", "c", "d", "e", "f", "g", "h", "ninth"});
  s.areaexclude.add(std::string(35, 'x'));  // longer than the field: runs past it
  r.keys.press({kSnap, kKeyEsc});
  area_dialog(r.program);
  const auto lines = render_lines(r.shot(0).model);
  EXPECT_EQ(lines[1].substr(7),
            "┌────────────────┤ZEB - Areainclude/Areaexclude├────────────────┐");
  EXPECT_EQ(r.cells_at(0, 9, 3, 52), "* AREAS in denen gesucht werden soll (AREAINCLUDE) *");
  EXPECT_EQ(r.cells_at(0, 10, 6, 10), "Dos·Tools ");
  EXPECT_EQ(r.cells_at(0, 41, 5, 6), "ninth ");
  EXPECT_EQ(r.cells_at(0, 9, 14, 58), "* AREAS in denen NICHT gesucht werden soll (AREAEXCLUDE) *");
  // ... and the empty exclude 9, drawn after it, takes one cell back.
  EXPECT_EQ(r.cells_at(0, 10, 16, 36), std::string(31, 'x') + " xxx ");
  // Include 1 is being edited; include 9 (right column) and exclude 2 rest in white on cyan.
  EXPECT_EQ(attribute_runs(r.shot(0).model, 5), "07*7 31*2 4F*30 31*1 3F*5 31*27 08*1 07*7");
  EXPECT_EQ(attribute_runs(r.shot(0).model, 17), "07*7 31*2 3F*1 31*30 3F*1 31*31 08*1 07*7");
}

TEST(AreaDialog, LeavingClosesTheGapsAndRecounts) {
  MaskRig r;
  Settings& s = r.program.settings;
  add(s.areainclude, {"a", "b", "c"});
  for (int i = 1; i <= 18; ++i) s.areaexclude.add("x" + std::to_string(i));
  r.keys.press({kKeyDown, kKeyDel});                             // include 2 emptied
  r.keys.press({kKeyAltE, kKeyDel, kKeyDel, kKeyDel, kKeyEsc});  // exclude 1 emptied
  area_dialog(r.program);
  EXPECT_EQ(entries(s.areainclude), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(s.areainclude[2].view(), "");
  ASSERT_EQ(s.areaexclude.size(), 17u);
  EXPECT_EQ(s.areaexclude[0].view(), "x2");
  EXPECT_EQ(s.areaexclude[15].view(), "x17");  // moved up into the fields
  EXPECT_EQ(s.areaexclude[16].view(), "x18");
  EXPECT_FALSE(excludes_every_area(s.areaexclude));
}

// Whether every area is left out follows from the entries: a '*' taken out takes it back.
TEST(AreaDialog, StarExcludeLeavesOutEveryAreaUntilItIsTakenOut) {
  MaskRig r;
  Settings& s = r.program.settings;
  r.keys.press({kKeyAltE, kKeyDown, kKeyDown});
  r.keys.type("*all");
  r.keys.press({kKeyEsc});
  area_dialog(r.program);
  EXPECT_EQ(entries(s.areaexclude), std::vector<std::string>{"*all"});
  EXPECT_TRUE(excludes_every_area(s.areaexclude));

  r.keys.press({kKeyAltE});
  for (int i = 0; i < 4; ++i) r.keys.press(kKeyDel);
  r.keys.press({kKeyEsc});
  area_dialog(r.program);
  EXPECT_EQ(s.areaexclude.size(), 0u);
  EXPECT_FALSE(excludes_every_area(s.areaexclude));
}

// Which list a typed 'z' lands in after the keys; the entry shows on the screen before the
// dialog closes the gaps.
TEST(AreaDialog, Navigation) {
  struct Case {
    std::vector<KeyCode> keys;
    bool include;
    std::size_t entry;
  };
  const Case cases[] = {
      {{kKeyUp}, false, 15},          // before include 1 comes exclude 16
      {{kKeyUp, kKeyDown}, true, 0},  // after exclude 16 comes include 1
      {{kKeyUp, kKeyEnter}, true, 0},
      {{kKeyF2}, true, 1},  // other keys that end editing move on
      {{kKeyCtrlEnter, kKeyAltS, kKeyAltF1}, true, 3},
      {{kKeyAltE, kKeyUp}, true, 15},
      {{kKeyAltE, kKeyAltI}, true, 0},
      {{kKeyF1, kKeyEnter}, true, 0},  // the help, then the same field
  };
  for (const Case& c : cases) {
    MaskRig r;
    for (KeyCode k : c.keys) r.keys.press(k);
    r.keys.type("z");
    r.keys.press({kSnap, kKeyEsc});
    area_dialog(r.program);
    const Settings& s = r.program.settings;
    const TermList& list = c.include ? s.areainclude : s.areaexclude;
    EXPECT_EQ(entries(list), std::vector<std::string>{"z"}) << c.keys[0];
    EXPECT_EQ((c.include ? s.areaexclude : s.areainclude).size(), 0u) << c.keys[0];
    const int column = c.entry < 8 ? 10 : 41;
    const int row = (c.include ? 5 : 16) + static_cast<int>(c.entry % 8);
    EXPECT_EQ(r.cells_at(0, column, row, 1), "z") << c.keys[0];
  }
}

TEST(AreaDialog, OtherKeysInTheLastFieldLeave) {
  MaskRig r;
  r.keys.press({kKeyUp, kKeyF2, 'z'});
  area_dialog(r.program);
  EXPECT_EQ(r.keys.left(), 1u);
  EXPECT_EQ(r.program.settings.areainclude.size() + r.program.settings.areaexclude.size(), 0u);
}

TEST(AreaDialog, TypingCutsALongEntryToThirtyCharacters) {
  MaskRig r;
  Settings& s = r.program.settings;
  s.areainclude.add(std::string(35, 'x'));
  s.areainclude.add(std::string(39, 'z'));  // the longest entry, typed into in insert mode
  r.keys.press({kKeyRight, kKeyDel, kKeyDown, kKeyUp, kKeyRight});
  r.keys.type("Y");
  r.keys.press({kKeyDown, kKeyIns});
  r.keys.type("I");
  r.keys.press(kKeyEsc);
  area_dialog(r.program);
  EXPECT_EQ(s.areainclude[0].view(), "xY" + std::string(28, 'x'));
  EXPECT_EQ(s.areainclude[1].view(), "I" + std::string(29, 'z'));
}

TEST(AreaDialog, HelpScreen) {
  MaskRig r;
  r.keys.press({kSnap, kKeyF1, kSnap, kKeyF2, kSnap, kKeyEsc});
  area_dialog(r.program);
  EXPECT_EQ(r.cells_at(1, 16, 8, 50), "┌───────┤ZEB - Areainclude/-exclude-Hilfe├───────┐");
  EXPECT_EQ(r.cells_at(1, 17, 13, 42), "ESC          ==>  Einstellungen übernehmen");
  EXPECT_EQ(r.cells_at(1, 17, 16, 47), "         im Config-File sind bis zu 40 erlaubt.");
  // Light grey on blue padded to 20 columns, on the box's cyan-on-blue inside.
  EXPECT_EQ(attribute_runs(r.shot(1).model, 10),
            "07*7 31*2 3F*1 31*5 13*1 17*37 13*12 08*1 31*6 08*1 07*7");
  EXPECT_EQ(attribute_runs(r.shot(1).model, 16),
            "07*7 31*2 3F*1 31*5 13*1 17*47 13*2 08*1 31*6 08*1 07*7");
  // After the help the dialog is back as it was, the same field being edited.
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(render_lines(r.shot(2).model)[row - 1], render_lines(r.shot(0).model)[row - 1]);
    EXPECT_EQ(attribute_runs(r.shot(2).model, row), attribute_runs(r.shot(0).model, row));
  }
}

}  // namespace
}  // namespace zeb
