/*
 * Drives the input mask with scripted keys and checks what it shows and what it leaves in the
 * settings. A test queues all its keys first, then calls the mask, which runs until one of them
 * ends it; a kSnap among the keys keeps a copy of the screen at that point. Screen checks read
 * these copies, because the mask clears the screen on its way out, while the term lists and flags
 * are read from the settings afterwards.
 */
#include "mask/input_mask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/mask_test_keys.h"

namespace zeb {
namespace {

using test::kSnap;
using test::MaskRig;

// Copies the entries in order, empty ones included, so that a whole list can be compared at once
// and is printed when it differs.
std::vector<std::string> entries(const auto& list) {
  std::vector<std::string> result;
  for (const auto& entry : list) result.emplace_back(entry.view());
  return result;
}

// The shade sign takes several bytes in UTF-8, so the text is built by appending it n times;
// std::string(n, c) repeats a single byte.
std::string fill(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "░";
  return text;
}

TEST(InputMask, ScreenLayout) {
  MaskRig r;
  Settings& s = r.program.settings;
  s.config_path.assign("/x/ZEB.ZEB");
  s.mask_file.assign("out");
  s.filenamesuche = true;
  // The snapshot falls in the first field, before anything is typed; Esc then ends the mask.
  r.keys.press({kSnap, kKeyEsc});
  input_mask(r.program);

  const auto lines = render_lines(r.shot(0).model);
  EXPECT_EQ(lines[0], fill(80));
  EXPECT_EQ(lines[1],
            "░┌──────────────────┤Suchstrings├──────────────────┐░░┌──────┤Optionen├──────┐░░");
  // The descriptions are padded to 17 characters, over the box's right edge.
  EXPECT_EQ(lines[5],
            "░│SUCH:                                            │░░│  F2  Filename    [X]  ░░");
  EXPECT_EQ(lines[12],
            "░│                                                 │░░│ Areainclude/-exclude │░░");
  EXPECT_EQ(lines[20],
            "░│OINCLUDE:                                        │░░░░░░░QUERBAN TOLMIXERS░░░░");
  EXPECT_EQ(lines[22],
            "░└─────────────────────────────────────────────────┘░░░░░░(c) 1995-2026 ZANTO░░░");
  // The line takes 26 cells, and the background shows in the other 54 of the 80.
  EXPECT_EQ(lines[24], "CFG: /x/ZEB.ZEB -> OUT.ZEB" + fill(54));
  EXPECT_EQ(s.mask_file.view(), "OUT");  // upper-cased in place, for the file written later
  EXPECT_EQ(r.cells_at(0, 66, 20, 5), "ZANTO");
  // Centred about column 68: three characters start at 68 - 3 / 2 = 67.
  EXPECT_EQ(r.cells_at(0, 67, 22, 3), "3.1");

  // Field 1 is being edited (white on red); the others are not drawn before a visit.
  EXPECT_EQ(attribute_runs(r.shot(0).model, 3), "17*11 4F*39 17*2 08*1 17*25 08*1 17*1");
  EXPECT_EQ(attribute_runs(r.shot(0).model, 4), "17*52 08*1 17*3 30*4 17*18 08*1 17*1");
  // The mark is the one white cell: 52 + 1 + 3 + 4 + 14 cells come before it, which puts it in
  // column 75.
  EXPECT_EQ(attribute_runs(r.shot(0).model, 6), "17*52 08*1 17*3 30*4 17*14 1F*1 17*3 08*1 17*1");
  // The row under the term box holds its shadow, set in by two columns from the box's left edge:
  // columns 4-53.
  EXPECT_EQ(attribute_runs(r.shot(0).model, 24), "17*3 08*50 17*27");
  const TextInfo& info = r.shot(0).info;
  EXPECT_EQ((std::vector<int>{info.win_left, info.win_top, info.win_right, info.win_bottom}),
            (std::vector<int>{3, 3, 80, 25}));
  // The model counts from the screen's corner, not the window's, so this is field 1 at its screen
  // position.
  EXPECT_EQ(r.shot(0).model.cursor_column(), 12);
  EXPECT_EQ(r.shot(0).model.cursor_row(), 3);
}

TEST(InputMask, FieldsShowOnceVisitedAndEndClearsTheScreen) {
  MaskRig r;
  r.keys.type("a b");
  r.keys.press({kKeyDown, kSnap, kKeyEsc});
  EXPECT_EQ(input_mask(r.program), MaskEnd::kQuit);
  // A typed blank shows as a dot, unlike the empty cell after the text; the entry itself keeps a
  // real blank.
  EXPECT_EQ(r.cells_at(0, 12, 3, 4), "a·b ");
  // Leaving the field redraws it in the resting colours, so no red is left in the row.
  EXPECT_EQ(attribute_runs(r.shot(0).model, 3), "17*52 08*1 17*25 08*1 17*1");
  EXPECT_EQ(r.attr_at(0, 12, 4), 0x4F);
  // Leaving a field stores its text at once, so the entry is there although Esc ended the mask.
  EXPECT_EQ(r.program.settings.such[0].view(), "a b");

  const ScreenModel& end = r.con.model();
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(attribute_runs(end, row), "07*80") << row;
  EXPECT_EQ(render_lines(end), std::vector<std::string>(25, ""));
  const TextInfo info = r.con.con_text_info();
  EXPECT_EQ((std::vector<int>{info.win_left, info.win_top, info.win_right, info.win_bottom}),
            (std::vector<int>{1, 1, 80, 25}));
}

// Ctrl+Enter moves the filled fields of each list to the front, in their order.
TEST(InputMask, AcceptCompactsEachList) {
  MaskRig r;
  Settings& s = r.program.settings;
  // Both entries must be gone at the end, since the mask empties the lists when it opens.
  s.such.add("from the command line");
  s.include.add("from the config");
  // Fields 1, 3 and 5 of SUCH; INCLUDE 2 and 4; a blank-only EXCLUDE 4; OINCLUDE 1.
  r.keys.type("a");
  // Two steps down lead from field 1 to field 3; the same pair later leads to 5, 7 and 9, the last
  // two being INCLUDE 2 and 4.
  r.keys.press({kKeyDown, kKeyDown});
  r.keys.type("c");
  r.keys.press({kKeyDown, kKeyDown});
  r.keys.type("e");
  r.keys.press({kKeyDown, kKeyDown});
  r.keys.type("x");
  r.keys.press({kKeyDown, kKeyDown});
  r.keys.type("y");
  // From field 10, five steps up pass through fields 9 to 5 with nothing typed, which must leave
  // their texts alone.
  r.keys.press({kKeyAltE, kKeyUp, kKeyUp, kKeyUp, kKeyUp, kKeyUp});  // EXCLUDE 4 backwards
  // Alt+O goes to field 14, and one step up from there is field 13, the last of EXCLUDE.
  r.keys.press({kKeyAltO, kKeyUp});
  r.keys.type(" ");
  r.keys.press({kKeyAltO});
  r.keys.type("o");
  r.keys.press({kKeyCtrlEnter});
  EXPECT_EQ(input_mask(r.program), MaskEnd::kSearch);
  EXPECT_EQ(entries(s.such), (std::vector<std::string>{"a", "c", "e"}));
  EXPECT_EQ(entries(s.include), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(entries(s.exclude), (std::vector<std::string>{" "}));
  EXPECT_EQ(entries(s.oinclude), (std::vector<std::string>{"o"}));
}

// The fields open as empty entries, and accepting must remove these too, not just the old term.
// The search mode set beforehand stays, as opening resets the lists and not the flags.
TEST(InputMask, AcceptWithEmptyFieldsLeavesEmptyLists) {
  MaskRig r;
  Settings& s = r.program.settings;
  s.such.add("dos");
  s.neufiles = true;
  r.keys.press({kKeyCtrlEnter});
  EXPECT_EQ(input_mask(r.program), MaskEnd::kSearch);
  EXPECT_EQ(s.such.size(), 0u);
  EXPECT_EQ(s.include.size() + s.exclude.size() + s.oinclude.size(), 0u);
  EXPECT_TRUE(s.neufiles);
}

// Which entry a typed 'z' lands in after the keys (Esc ends without compacting).
TEST(InputMask, Navigation) {
  // The keys to press, then the list and the entry, counted from 0, that the 'z' must reach.
  struct Case {
    std::vector<KeyCode> keys;
    const char* list;
    std::size_t entry;
  };
  const Case cases[] = {
      {{kKeyUp}, "oinclude", 3},  // before field 1 comes field 17
      {{kKeyAltI}, "include", 0},
      {{kKeyAltE}, "exclude", 0},
      {{kKeyAltO, kKeyDown}, "oinclude", 1},
      {{kKeyAltO, kKeyUp, kKeyAltS}, "such", 0},
      {{kKeyUp, kKeyEnter}, "such", 0},  // after field 17 comes field 1
      {{kKeyShiftF1}, "such", 1},        // Shift+F1/F2 move on outside field 17
      {{kKeyUp, kKeyUp, kKeyShiftF2}, "oinclude", 3},
      {{kKeyF1, kKeyF5}, "such", 0},  // the key that closes the help does nothing more
  };
  for (const Case& c : cases) {
    // A new rig for each case, so that neither text nor leftover keys carry over.
    MaskRig r;
    for (KeyCode k : c.keys) r.keys.press(k);
    r.keys.type("z");
    r.keys.press(kKeyEsc);
    input_mask(r.program);
    const Settings& s = r.program.settings;
    const std::string list = c.list;
    // Without compacting, a list keeps one entry per field: five for SUCH, four for the others.
    // The position of the 'z' therefore tells which field was current.
    std::vector<std::string> expected(list == "such" ? 5 : 4);
    expected[c.entry] = "z";
    const auto found = list == "such"      ? entries(s.such)
                       : list == "include" ? entries(s.include)
                       : list == "exclude" ? entries(s.exclude)
                                           : entries(s.oinclude);
    EXPECT_EQ(found, expected) << c.list << c.entry;
  }
}

TEST(InputMask, ShiftF1AndShiftF2EndTheProgramOnlyInField17) {
  for (KeyCode k : {kKeyShiftF1, kKeyShiftF2}) {
    MaskRig r;
    // Up from field 1 wraps to field 17. Ctrl+Enter must stay in the queue, which shows that the
    // key before it ended the mask.
    r.keys.press({kKeyUp, k, kKeyCtrlEnter});
    EXPECT_EQ(input_mask(r.program), MaskEnd::kQuit);
    EXPECT_EQ(r.keys.left(), 1u);
  }
}

TEST(InputMask, F2AndF3ToggleTheFlagsAndTheirMarks) {
  MaskRig r;
  Settings& s = r.program.settings;
  s.neufiles = true;
  // With neufiles on at the start, the three snapshots show the marks off/on, then on/off, then
  // both off.
  r.keys.press({kSnap, kKeyF2, kKeyF3, kSnap, kKeyF2, kSnap, kKeyEsc});
  input_mask(r.program);
  EXPECT_EQ(r.cells_at(0, 74, 6, 3) + r.cells_at(0, 74, 8, 3), "[ ][X]");
  EXPECT_EQ(r.cells_at(1, 74, 6, 3) + r.cells_at(1, 74, 8, 3), "[X][ ]");
  EXPECT_EQ(r.cells_at(2, 74, 6, 3) + r.cells_at(2, 74, 8, 3), "[ ][ ]");
  EXPECT_EQ(r.attr_at(1, 75, 6), 0x1F);
  EXPECT_FALSE(s.filenamesuche);  // F2 twice
  EXPECT_FALSE(s.neufiles);
}

// Each dialog puts every cell and the window back; the same field is edited again.
TEST(InputMask, DialogsRestoreScreenAndWindow) {
  // Each row opens one dialog and finishes with the key that closes it; F1 inside the options must
  // not upset the restoring either.
  const std::vector<KeyCode> dialogs[] = {{kKeyF1, 'k'},
                                          {kKeyF4, kKeyF1, kKeyEsc},
                                          {kKeyAltF1, 'a', kKeyEsc},
                                          {kKeyAltF2, kKeyDown, kKeyEsc},
                                          {kKeyAltC, kKeyEsc}};
  for (const auto& dialog : dialogs) {
    MaskRig r;
    // Going down and up again enters field 2 afresh with its 'q', the state it is also in after a
    // dialog, so the two snapshots can be compared cell by cell.
    r.keys.press({kKeyDown, 'q', kKeyDown, kKeyUp, kSnap});
    for (KeyCode k : dialog) r.keys.press(k);
    r.keys.press({kSnap, 'r', kKeyCtrlEnter});
    input_mask(r.program);
    const test::Snapshot& before = r.shot(0);
    const test::Snapshot& after = r.shot(1);
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(render_lines(after.model)[row - 1], render_lines(before.model)[row - 1])
          << dialog[0] << " row " << row;
      EXPECT_EQ(attribute_runs(after.model, row), attribute_runs(before.model, row))
          << dialog[0] << " row " << row;
    }
    EXPECT_EQ(after.info.win_left, before.info.win_left);
    EXPECT_EQ(after.info.win_top, before.info.win_top);
    EXPECT_EQ(after.info.win_right, before.info.win_right);
    EXPECT_EQ(after.info.win_bottom, before.info.win_bottom);
    // The 'r' replaces the 'q' because typing into a freshly entered field starts its text anew.
    // It stands in entry 0 because accepting drops the empty field 1.
    EXPECT_EQ(r.program.settings.such[0].view(), "r") << dialog[0];
  }
}

// A field is as wide as a term: what it shows is what the term holds, however much is typed
// into it or inserted into a full one.
TEST(InputMask, FieldShowsExactlyWhatItsTermHolds) {
  MaskRig r;
  std::string typed;
  // The 45 characters run from 'A' to 'm', six more than a field holds.
  for (char c = 'A'; c < 'A' + 45; ++c) typed += c;
  r.keys.type(typed);
  r.keys.press({kSnap, kKeyUp});  // field 17: a full field, inserted into
  r.keys.type(std::string(39, 'o'));
  r.keys.press({kKeyHome, kKeyIns});
  r.keys.type("i");
  r.keys.press({kSnap, kKeyCtrlEnter});
  input_mask(r.program);
  // Once the field is full, each further character overwrites the last cell: the first 38 stay and
  // 'm' ends up in the 39th.
  const std::string kept = typed.substr(0, 38) + typed.back();
  EXPECT_EQ(r.cells_at(0, 12, 3, 39), kept);
  EXPECT_EQ(r.attr_at(0, 51, 3), 0x17);  // the box, not the field
  EXPECT_EQ(r.program.settings.such[0].view(), kept);
  // Inserting at the front pushes the last 'o' out; the 40th cell, just past the field, must stay
  // blank.
  EXPECT_EQ(r.cells_at(1, 12, 22, 40), "i" + std::string(38, 'o') + " ");
  EXPECT_EQ(r.program.settings.oinclude[0].view(), "i" + std::string(38, 'o'));
  EXPECT_TRUE(r.con.beeps().empty());
}

}  // namespace
}  // namespace zeb
