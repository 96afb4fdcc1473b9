/*
 * Runs the dialog on scripted keys and checks the drawn cells, the flags left behind and where
 * reading stopped. Each script needs an Enter or Esc, because the dialog's loop ends on nothing
 * else. A kSnap between the keys takes a shot of the screen at that point, and shots are numbered
 * from 0.
 */
#include "mask/options_dialog.h"

#include <gtest/gtest.h>

#include "support/mask_test_keys.h"

namespace zeb {
namespace {

using test::kSnap;
using test::MaskRig;

TEST(OptionsDialog, LayoutAndMarksOfTheCurrentFlags) {
  MaskRig r;
  r.program.settings.translate_nonascii = true;
  r.keys.press({kSnap, kKeyEsc});
  options_dialog(r.program);
  const auto lines = render_lines(r.shot(0).model);
  // The box's top is screen row 8, column 21; lines and offsets count from 0, hence 7 and 20.
  EXPECT_EQ(lines[7].substr(20), "┌──────────┤ZEB - Optionen├──────────┐");
  EXPECT_EQ(lines[9].substr(20), "│ F1  ==>  SHOW AREANAMES        [ ] │");
  EXPECT_EQ(lines[10].substr(20), "│ F2  ==>  TRANSLATE NONASCII    [X] │");
  EXPECT_EQ(lines[11].substr(20), "│ F3  ==>  KILL DOWNLOADCOUNTER  [ ] │");
  // The runs add up to 80 columns; 3F*35 is the option text in columns 22 to 56.
  EXPECT_EQ(attribute_runs(r.shot(0).model, 10), "07*20 31*1 3F*35 31*2 08*1 07*21");
}

// The keys, and the flags (showareanames, translate_nonascii, kill_downloadcounter) after.
TEST(OptionsDialog, KeysToggleAndBothEndsKeepTheChanges) {
  struct Case {
    std::vector<KeyCode> keys;
    bool areanames, translate, counter;
  };
  const Case cases[] = {
      {{kKeyF1, kKeyEsc}, true, false, false},
      {{kKeyF1, kKeyF1, kKeyEnter}, false, false, false},
      {{kKeyF2, kKeyF3, kKeyEnter}, false, true, true},
      {{kKeyF4, 'x', kKeyDown, kKeyF3, kKeyEsc}, false, false, true},  // others ignored
  };
  for (const Case& c : cases) {
    MaskRig r;
    for (KeyCode k : c.keys) r.keys.press(k);
    // Queued behind the closing key, so a dialog that read on would leave a shot.
    r.keys.press({kSnap});
    const Settings& s = r.program.settings;
    options_dialog(r.program);
    EXPECT_EQ(s.showareanames, c.areanames);
    EXPECT_EQ(s.translate_nonascii, c.translate);
    EXPECT_EQ(s.kill_downloadcounter, c.counter);
    EXPECT_EQ(s.downloadcountersign, (std::array<char, 2>{'\0', '\0'}));
    EXPECT_EQ(r.keys.shots.size(), 0u);  // closed before the rest of the script
  }
}

TEST(OptionsDialog, MarkFollowsEveryPress) {
  MaskRig r;
  r.keys.press({kKeyF3, kSnap, kKeyF3, kSnap, kKeyEsc});
  options_dialog(r.program);
  // Columns 54 to 56 of row 12 are F3's brackets and mark.
  EXPECT_EQ(r.cells_at(0, 54, 12, 3), "[X]");
  EXPECT_EQ(r.cells_at(1, 54, 12, 3), "[ ]");
  EXPECT_EQ(r.attr_at(0, 55, 12), 0x3F);
}

}  // namespace
}  // namespace zeb
