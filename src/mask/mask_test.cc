/*
 * Runs the whole program through its entry point, with the mask on a scripted console and the
 * files in a scratch directory. Keys are queued before a run, which then uses them as the mask and
 * its dialogs ask for them. The tests judge a run by its output, its status and the files it
 * leaves, and several compare a masked run with one that gets the same terms as arguments on a
 * console without a terminal.
 */
#include "mask/mask.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "config/paths.h"
#include "driver/search_run.h"
#include "support/mask_test_keys.h"

namespace zeb {
namespace {

using test::kSnap;

// The terms used below tell these entries apart: "dos" finds three, "dos box" two and "windows"
// one.
const char kList[] =
    "DOSBOX.ZIP   1000 01.01.95 Dos box emulator\r\n"
    "DOSBOX2.ZIP  1000 01.01.95 Dos box frontend\r\n"
    "DOSUTIL.ZIP  2000 02.01.95 Dos utilities\r\n"
    "WINBOX.ZIP   3000 03.01.95 Windows box\r\n";

// Output and errors are kept apart; after a search the status is the number of entries found.
struct Result {
  std::string out, err;
  int status;
};

// The whole program in-process in a scratch directory (also the program's directory), the
// screen and keyboard a scripted screen console.
class Mask : public ::testing::Test {
 protected:
  // mkdtemp writes the name it chose over the X's, so it needs a string it can change. The console
  // has to be made known to the key source before a snapshot can be taken.
  Mask() {
    std::string templ = ::testing::TempDir() + "zebmask-XXXXXX";
    dir_ = ::mkdtemp(templ.data());
    write("list.lst", kList);
    keys_.watch(&con_);
  }
  ~Mask() override { std::filesystem::remove_all(dir_); }

  void write(const std::string& name, std::string_view bytes) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream f(dir_ + "/" + name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir_ + "/" + name); }

  // Puts the list's path in front of the arguments and collects both channels in the result.
  // Without a console of its own a run takes the scripted one, so its keys must be queued by then.
  Result run(std::vector<std::string> args, Console* console = nullptr) {
    Result r;
    args.insert(args.begin(), dir_ + "/list.lst");
    Channel out(&r.out, LineEnds::kCrLf), err(&r.err, LineEnds::kLf);
    r.status =
        run_zeb(dir_ + "/zeb", args, FilePlaces::only(dir_), out, err, console ? *console : con_);
    return r;
  }
  // Row 25 of the given snapshot; at() throws if the run took fewer.
  std::string bottom_line(std::size_t shot) const {
    return render_lines(keys_.shots.at(shot).model)[24];
  }

  std::string dir_;
  // The console is built on the key source, so keys_ must stay declared before con_.
  test::SnapshotKeys keys_;
  ScreenConsole con_{keys_};
};

TEST_F(Mask, WithoutATerminalSaysSoAndEndsWritingNothing) {
  NullConsole none;
  const Result r = run({"dos", "-!OUT", "-c"}, &none);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "zeb: Die Eingabemaske braucht ein Terminal.\n");
  EXPECT_FALSE(exists("OUT.ZEB"));
}

TEST_F(Mask, AcceptRunsTheSearchWithTheTypedTerms) {
  keys_.type("dos box");
  keys_.press({kKeyAltE});
  keys_.type("emulator");
  keys_.press({kKeyCtrlEnter});
  // The argument "ignored" must have no effect, as the mask drops terms from the command line. The
  // blank typed in "dos box" matches the underscore in "dos_box", and the exclude leaves one of
  // the two entries.
  const Result masked = run({"ignored", "-!", "-c", "-l"});
  NullConsole none;
  const Result typed = run({"dos_box", "-eemulator", "-c", "-l"}, &none);
  EXPECT_EQ(masked.out, "DOSBOX2.ZIP  1000 01.01.95 Dos box frontend\r\n");
  EXPECT_EQ(masked.out, typed.out);
  EXPECT_EQ(masked.status, 1);
}

// An area exclude '*' taken out in the area dialog no longer leaves out every area.
TEST_F(Mask, StarExcludeTakenOutInTheAreaDialogSearchesTheAreasAgain) {
  write("list.lst", "AREA Eins\r\nDOSBOX.ZIP   1000 01.01.95 Dos box\r\n");
  NullConsole none;
  // Shows first that the exclude does hide the entry; without that, the result below would prove
  // nothing.
  EXPECT_EQ(run({"dos", "-c", "-l", "-#=AREA", "-#e*"}, &none).out, "");
  keys_.type("dos");
  keys_.press({kKeyAltF1, kKeyAltE, kKeyDel, kKeyEsc, kKeyCtrlEnter});
  const Result r = run({"x", "-!", "-c", "-l", "-#=AREA", "-#e*"});
  EXPECT_EQ(r.out, "DOSBOX.ZIP   1000 01.01.95 Dos box\r\n");
  EXPECT_EQ(r.status, 1);
}

TEST_F(Mask, EscAndShiftF1InTheLastFieldEndWithoutWritingAnything) {
  for (KeyCode k : {kKeyEsc, kKeyShiftF1}) {
    // Shift+F1 ends the program in field 17 and moves on elsewhere, so this round first steps up
    // from field 1.
    if (k == kKeyShiftF1) keys_.press(kKeyUp);
    keys_.type("dos");
    keys_.press({k, kKeyCtrlEnter});
    const Result r = run({"x", "-!out", "-c"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(exists("OUT.ZEB"));
    EXPECT_EQ(keys_.left(), 1u);
    // Drops the unread Ctrl+Enter, which would otherwise open the next round; the new key source
    // must be given the console again.
    keys_ = test::SnapshotKeys();
    keys_.watch(&con_);
  }
}

// Saved with "-!NAME", the file finds with "-cNAME" what the same terms on the command line
// find.
TEST_F(Mask, SavedConfigSearchesLikeTheCommandLine) {
  write("ZEB.ZEB", "areanameline1=--@\\ X\nnobeep\n");
  keys_.type("dos box");
  keys_.press({kKeyDown, kKeyDown});
  // Typed into field 3, leaving field 2 empty, so the saved file also shows that the gap is
  // closed.
  keys_.type("windows");
  keys_.press({kKeyAltE});
  keys_.type("emulator");
  keys_.press({kSnap, kKeyCtrlEnter});
  // The name is cut to eight characters and upper-cased: rt12345678 becomes RT123456. With a name
  // given, the run saves and does not search, hence no output.
  const Result saved = run({"x", "-!rt12345678"});
  EXPECT_EQ(saved.status, 0);
  EXPECT_EQ(saved.out, "");
  EXPECT_TRUE(bottom_line(0).starts_with("CFG: " + dir_ + "/ZEB.ZEB -> RT123456.ZEB░"));
  const std::string file = read("RT123456.ZEB");
  EXPECT_NE(file.find(";\r\nsuch=dos_box\r\nsuch=windows\r\nexclude=emulator\r\n;\r\n"),
            std::string::npos);
  EXPECT_NE(file.find("\r\nareanameline1=--@\\ X\r\n"), std::string::npos);  // unexpanded
  // A "mask" line would open the mask again when the saved file is used, and the search below runs
  // without a terminal.
  EXPECT_EQ(file.find("\nmask\r\n"), std::string::npos);

  NullConsole none;
  const Result from_file = run({"-cRT123456"}, &none);
  const Result from_args = run({"dos_box", "windows", "-eemulator", "-c"}, &none);
  EXPECT_EQ(from_file.status, 2);
  EXPECT_EQ(from_file.out, from_args.out);
  EXPECT_NE(from_file.out.find("WINBOX.ZIP"), std::string::npos);
}

// Only the file name is upper-cased: the directory is used as given, as "-c" uses it.
TEST_F(Mask, SavedNameKeepsItsDirectoryPart) {
  std::filesystem::create_directory(dir_ + "/sub");
  keys_.type("dos");
  keys_.press({kSnap, kKeyCtrlEnter});
  EXPECT_EQ(run({"x", "-!sub/x", "-c"}).status, 0);
  EXPECT_NE(bottom_line(0).find(" -> sub/X.ZEB░"), std::string::npos) << bottom_line(0);
  EXPECT_TRUE(exists("sub/X.ZEB"));
  NullConsole none;
  // The lower-case name still finds sub/X.ZEB, and its term "dos" matches three entries.
  EXPECT_EQ(run({"-csub/x"}, &none).status, 3);
}

TEST_F(Mask, SaveFailureIsReportedAndEndsWithStatusZero) {
  // A directory already has the file's name, so the file can't be written.
  std::filesystem::create_directory(dir_ + "/OUT.ZEB");
  keys_.press({kKeyCtrlEnter});
  const Result r = run({"x", "-!out", "-c"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Ausgabe Config-Filename: " + dir_ + "/OUT.ZEB\r\r\n\a***"),
            std::string::npos);
}

// Alt+C to another file: the settings are reset, that file and the command line applied
// again, and the mask opens once more.
TEST_F(Mask, ConfigDialogReloadsAnotherFile) {
  // The "mask" line opens the mask although no "-!" is given; the second file needs one too, or
  // the mask would not come back after the reload.
  write("ZEB.ZEB", "mask\nbtext=First\nsuch=first\nfileliste1=ONE.LST\n");
  write("SECOND.ZEB", "mask\nbtext=Second\n");
  keys_.press({kSnap, kKeyAltC});
  // Empties the path field before the new path is typed.
  for (int i = 0; i < 70; ++i) keys_.press(kKeyDel);
  keys_.type(dir_ + "/SECOND.ZEB");
  keys_.press({kKeyEnter, kSnap});
  // Typed in the reopened mask, which starts with empty fields again.
  keys_.type("windows");
  keys_.press({kKeyCtrlEnter});
  const Result r = run({"x", "-l"});
  EXPECT_TRUE(bottom_line(0).starts_with("CFG: " + dir_ + "/ZEB.ZEB░"));
  EXPECT_TRUE(bottom_line(1).starts_with("CFG: " + dir_ + "/SECOND.ZEB░"));
  EXPECT_EQ(r.out, "\r\nSecond\r\nWINBOX.ZIP   3000 03.01.95 Windows box\r\n");
  EXPECT_EQ(r.status, 1);
}

// Ctrl+E: the editor runs on the config file in use, which is then read again.
TEST_F(Mask, EditorCallReloadsTheEditedFile) {
  write("EDITED", "mask\nbtext=Edited\n");
  // The editor command gets the config file's path added at its end, so cp copies EDITED over
  // ZEB.ZEB and stands in for a user's changes.
  write("ZEB.ZEB", "mask\nbtext=Before\neditor=cp '" + dir_ + "/EDITED'\n");
  keys_.press({kKeyCtrlE, kSnap});
  keys_.type("windows");
  keys_.press({kKeyCtrlEnter});
  const Result r = run({"x", "-l"});
  EXPECT_EQ(read("ZEB.ZEB"), "mask\nbtext=Edited\n");
  EXPECT_EQ(r.out, "\r\nEdited\r\nWINBOX.ZIP   3000 03.01.95 Windows box\r\n");
  // The snapshot was queued behind Ctrl+E, so it comes from the mask that opened after the reload.
  EXPECT_EQ(keys_.shots.size(), 1u);
}

// With "-c" no config file is read at first; one chosen in the mask is read all the same.
TEST_F(Mask, ReloadWithMinusCReadsTheChosenFile) {
  // This file has no "mask" line; the mask comes back because "-!" is applied again with the rest
  // of the command line.
  write("OTHER.ZEB", "btext=Other\n");
  keys_.press({kKeyAltC});
  keys_.type(dir_ + "/OTHER.ZEB");
  keys_.press({kKeyEnter});
  keys_.type("windows");
  keys_.press({kKeyCtrlEnter});
  const Result r = run({"x", "-!", "-c", "-l"});
  EXPECT_EQ(r.out, "\r\nOther\r\nWINBOX.ZIP   3000 03.01.95 Windows box\r\n");
  EXPECT_EQ(r.status, 1);
}

}  // namespace
}  // namespace zeb
