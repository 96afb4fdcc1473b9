/*
 * Scripts keys into a MaskRig, runs the dialog to its end and then checks either a screen snapshot
 * or the settings left behind. Keys must be queued before the call, because the dialog reads them
 * while it runs.
 */
#include "mask/config_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/mask_test_keys.h"

namespace zeb {
namespace {

using test::kSnap;
using test::MaskRig;

TEST(ConfigDialog, Layout) {
  MaskRig r;
  r.program.settings.config_path.assign("/cfg/ZEB.ZEB");
  r.keys.press({kSnap, kKeyEsc});
  config_dialog(r.program);
  EXPECT_EQ(r.cells_at(0, 10, 8, 62),
            "┌───────────────┤Aktuelles Config-File (.ZEB)├───────────────┐");
  EXPECT_EQ(r.cells_at(0, 11, 9, 13), "/cfg/ZEB.ZEB ");
  EXPECT_EQ(r.cells_at(0, 11, 10, 56), "Dateinamen bitte komplett mit /PFAD/DATEI.EXT angeben!!!");
  // Each run is attribute*length and the runs add up to the 80 columns: 9+1+60+1+1+8. The 60 is
  // the width of the edit field.
  EXPECT_EQ(attribute_runs(r.shot(0).model, 9), "07*9 31*1 4F*60 31*1 08*1 07*8");
  EXPECT_EQ(attribute_runs(r.shot(0).model, 10), "07*9 31*1 30*56 31*5 08*1 07*8");
}

// Only Enter with a name that differs from config_path over the typed length asks for a
// reload; it then resets the settings.
TEST(ConfigDialog, EnterWithAnotherNameAsksForAReload) {
  struct Case {
    const char* what;
    std::vector<KeyCode> keys;
    const char* typed;
    const char* reload;  // nullptr: no reload
  };
  // One Del for each of the 12 characters in "/cfg/ZEB.ZEB", which leaves a name of length 0 that
  // matches any path.
  const std::vector<KeyCode> empty(12, kKeyDel);
  // Three Backspaces leave "/cfg/ZEB.", a leading part of the old name. In the last row \x1b is
  // Esc, which closes the dialog before the Enter that the loop adds.
  const Case cases[] = {
      {"unchanged", {kKeyEnter}, "", nullptr},
      {"other keys are ignored", {kKeyF2, kKeyAltC, kKeyUp, kKeyEnter}, "", nullptr},
      {"emptied", empty, "", nullptr},
      {"leading part", {kKeyEnd, kKeyBackspace, kKeyBackspace, kKeyBackspace}, "", nullptr},
      {"other case", {}, "/cfg/zeb.zeb", "/cfg/zeb.zeb"},
      {"longer", {kKeyEnd, kKeyRight}, "X", "/cfg/ZEB.ZEBX"},
      {"Esc keeps the old name", {kKeyEnd}, "X\x1b", nullptr},
  };
  for (const Case& c : cases) {
    MaskRig r;
    Settings& s = r.program.settings;
    s.config_path.assign("/cfg/ZEB.ZEB");
    // A search term and an argument are put in first, so that a reset shows as both lists going
    // empty and a skipped one as the term staying.
    s.such.add("dos");
    r.program.args.add("LIST");
    for (KeyCode k : c.keys) r.keys.press(k);
    r.keys.type(c.typed);
    r.keys.press(kKeyEnter);
    config_dialog(r.program);
    EXPECT_EQ(s.reload_config, c.reload != nullptr) << c.what;
    if (c.reload == nullptr) {
      EXPECT_EQ(s.config_path.view(), "/cfg/ZEB.ZEB") << c.what;
      EXPECT_EQ(s.such.size(), 1u) << c.what;
    } else {
      EXPECT_EQ(s.config_path.view(), c.reload) << c.what;
      EXPECT_EQ(s.reload_config_path.view(), c.reload) << c.what;
      EXPECT_EQ(s.such.size(), 0u) << c.what;  // the settings were reset
      EXPECT_EQ(r.program.args.size(), 0u) << c.what;
    }
  }
}

// Against the empty config_path, the typed name's 14 characters are more than 0, so it counts as
// different.
TEST(ConfigDialog, NameWhenNoConfigFileWasRead) {
  MaskRig r;
  r.keys.type("/cfg/OTHER.ZEB");
  r.keys.press(kKeyEnter);
  config_dialog(r.program);
  EXPECT_TRUE(r.program.settings.reload_config);
  EXPECT_EQ(r.program.settings.reload_config_path.view(), "/cfg/OTHER.ZEB");
}

}  // namespace
}  // namespace zeb
