#include "mask/filelist_dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "driver/run_plan.h"
#include "support/mask_test_keys.h"

namespace zeb {
namespace {

using test::kSnap;

// A program started as "LIST.LST dos" with two alternative lists and a footer set each.
struct Rig : test::MaskRig {
  Rig() {
    program.args.add("LIST.LST");
    program.args.add("dos");
    Settings& s = program.settings;
    s.suchdatei.assign("STALE");
    s.fileliste[1].assign("ONE LIST");
    s.fileliste[2].assign("TWO.LST");
    for (std::size_t i = 0; i < 12; ++i)
      s.cmdfooter[i].assign("cmd" + std::to_string(i + 1) + "\n");
    s.footer[0][0].assign("one1\n");
    s.footer[0][1].assign("\n");  // an empty config value
  }
  // The plan made from the settings now: the footers follow from the list chosen.
  std::unique_ptr<RunPlan> plan() const {
    auto made = std::make_unique<RunPlan>();
    EXPECT_TRUE(make_run_plan(program.settings, program.args, LongOptions(), *made));
    return made;
  }
  std::string slot(std::size_t i) const { return std::string(plan()->footers[i - 1].view()); }
  // Deletes the command-line text and types another.
  void retype(std::string_view text) {
    for (int i = 0; i < 10; ++i) keys.press(kKeyDel);
    keys.type(text);
  }
};

TEST(FilelistDialog, Layout) {
  Rig r;
  r.keys.press({kSnap, kKeyDown, kSnap, kKeyEsc});
  filelist_dialog(r.program);
  const auto lines = render_lines(r.shot(0).model);
  EXPECT_EQ(lines[3].substr(4),
            "┌─────────────────────┤ZEB - Filelisten-Auswahl├──────────────────────┐");
  EXPECT_EQ(r.cells_at(0, 7, 6, 22), "* AKTUELLE FILELISTE *");
  EXPECT_EQ(r.cells_at(0, 7, 8, 22), "CMDLINE   : ►LIST.LST ");
  EXPECT_EQ(r.cells_at(0, 7, 9, 22), "FILELISTE1:  ONE·LIST ");
  EXPECT_EQ(r.cells_at(0, 7, 14, 45), "RETURN       ==> geänderte CMDLINE übernehmen");
  EXPECT_EQ(attribute_runs(r.shot(0).model, 8), "07*4 31*2 3F*11 31*1 34*1 4F*55 31*1 08*1 07*4");
  EXPECT_EQ(attribute_runs(r.shot(0).model, 9), "07*4 31*2 3F*11 31*2 3F*8 31*48 08*1 07*4");
  EXPECT_EQ(attribute_runs(r.shot(0).model, 15), "07*4 31*2 30*24 31*45 08*1 07*4");
  // Down moves the mark.
  EXPECT_EQ(r.cells_at(1, 19, 8, 1) + r.cells_at(1, 19, 9, 1), " ►");
}

TEST(FilelistDialog, EscAtOnceStillAppliesTheCurrentRow) {
  Rig r;
  r.program.settings.cmdftrextd = true;
  filelist_dialog(r.program);
  const Settings& s = r.program.settings;
  EXPECT_EQ(s.suchdatei.view(), "LIST.LST");
  EXPECT_EQ(s.list_choice, 0u);
  EXPECT_EQ(r.slot(1), "cmd1\n");
  EXPECT_EQ(r.slot(12), "cmd12\n");
  EXPECT_EQ(r.plan()->footer_count, 12u);
}

TEST(FilelistDialog, DownChoosesTheNextListAndItsFooters) {
  Rig r;
  r.keys.press({kKeyDown, kKeyEsc});
  filelist_dialog(r.program);
  const Settings& s = r.program.settings;
  EXPECT_EQ(s.list_choice, 1u);
  EXPECT_EQ(s.suchdatei.view(), "ONE LIST");
  EXPECT_EQ(r.slot(1), "one1\n");
  EXPECT_EQ(r.slot(2), "OFF");
  EXPECT_EQ(r.slot(3), std::string(off_text().view()));
  EXPECT_EQ(r.plan()->footer_count, 6u);  // a fileliste has six, cmdftrextd or not
}

TEST(FilelistDialog, UpAndDownWrapAndAnEmptyListLeavesNoFileName) {
  for (KeyCode k : {kKeyUp, kKeyDown}) {
    Rig r;
    if (k == kKeyDown) r.keys.press({kKeyDown, kKeyDown, kKeyDown});
    r.keys.press({k, kKeyEsc});
    filelist_dialog(r.program);
    EXPECT_EQ(r.program.settings.list_choice, k == kKeyUp ? 3u : 0u);
    EXPECT_EQ(r.program.settings.suchdatei.view(), k == kKeyUp ? "" : "LIST.LST");
  }
}

// An edited command-line text becomes the list when its row is applied again, but only
// Enter keeps it in the argument list.
TEST(FilelistDialog, EditedTextAppliedByUpAndDownButKeptOnlyByEnter) {
  Rig r;
  r.retype("NEW.LST");
  r.keys.press({kKeyDown, kKeyUp, kKeyEsc});
  filelist_dialog(r.program);
  EXPECT_EQ(r.program.settings.suchdatei.view(), "NEW.LST");
  EXPECT_EQ(r.program.args[0].view(), "LIST.LST");

  r.keys.press({kKeyEsc});  // the next opening starts from the kept text and applies it
  filelist_dialog(r.program);
  EXPECT_EQ(r.program.settings.suchdatei.view(), "LIST.LST");

  r.retype("*");
  r.keys.press({kKeyDown, kKeyEnter});
  filelist_dialog(r.program);
  EXPECT_EQ(r.program.args[0].view(), "*");
  EXPECT_EQ(r.program.args[1].view(), "dos");
  EXPECT_EQ(r.program.args.size(), 2u);
  EXPECT_EQ(r.program.settings.suchdatei.view(), "ONE LIST");
}

TEST(FilelistDialog, ListNameTooLongForTheSearchIsNotCut) {
  Rig r;
  r.program.settings.fileliste[1].assign(std::string(170, 'a'));
  r.keys.press({kKeyDown, kKeyEsc});
  filelist_dialog(r.program);
  EXPECT_EQ(r.program.settings.suchdatei.view(), "");
  EXPECT_EQ(r.con.beeps().size(), 1u);
}

}  // namespace
}  // namespace zeb
