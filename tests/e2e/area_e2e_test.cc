// End-to-end: file areas (headings by area sign, include and exclude, the area block above
// the first found entry of an area, the listing of all areas) on small lists and on real
// file lists of 1990s mailboxes. Exact bytes and exit status.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "zeb_runner.h"

namespace zeb::test {
namespace {

const std::string kEq(79, '=');
const std::string kDash(79, '-');

const char kList[] =
    "Dateiliste der Box\r\n"
    "FIRST.ZIP    10 01.01.95 DOS vor der ersten Area\r\n"
    "\r\n"
    "AREA Utilities\r\n"
    "4DOS.ZIP   1000 01.01.95 [12] 4DOS Shell\r\n"
    "              mit VIEW-Befehl\r\n"
    "NDOS.ZIP    200 02.02.95 [03] NDOS Shell\r\n"
    "area klein geschrieben\r\n"
    "PKZIP.EXE   300 03.03.95 [05] Packer\r\n"
    "AREA Spiele *neu*\r\n"
    "DOOM.ZIP   2000 04.04.95*[99] Ego Shooter fuer DOS\r\n"
    "AREA Leer\r\n"
    "AREA Letzte\r\n"
    "LAST.ZIP      1 05.05.95 [01] DOS zum Schluss\r\n";

const std::string kFirst = "FIRST.ZIP    10 01.01.95 DOS vor der ersten Area\n";
const std::string k4dos =
    "4DOS.ZIP   1000 01.01.95 [12] 4DOS Shell\n"
    "              mit VIEW-Befehl\n";
const std::string kNdos = "NDOS.ZIP    200 02.02.95 [03] NDOS Shell\n";
const std::string kPkzip = "PKZIP.EXE   300 03.03.95 [05] Packer\n";
const std::string kDoom = "DOOM.ZIP   2000 04.04.95*[99] Ego Shooter fuer DOS\n";
const std::string kLast = "LAST.ZIP      1 05.05.95 [01] DOS zum Schluss\n";

const std::string kUtil = "AREA Utilities";
const std::string kSpiele = "AREA Spiele *neu*";
const std::string kLeer = "AREA Leer";
const std::string kLetzte = "AREA Letzte";

// An area name between the default area-name lines.
std::string block(const std::string& name) {
  return kDash + "\n" + name + "\n" + kDash + "\n";
}

std::string header(const std::string& list = "liste.lst") {
  return kEq + "\n" + "Datei: " + list + "\n" + kDash + "\n";
}

class Areas : public ZebRun {
 protected:
  void SetUp() override {
    ZebRun::SetUp();
    write_file("liste.lst", kList);
  }

  // Runs with "-c" and the area sign AREA behind the given arguments.
  RunResult run_areas(std::vector<std::string> args) {
    args.insert(args.begin(), "liste.lst");
    args.push_back("-c");
    args.push_back("-#=AREA");
    return run(args);
  }
};

TEST_F(Areas, AreaBlockAboveTheFirstFoundEntryOfEachArea) {
  RunResult r = run_areas({"dos", "-#n"});
  // No block for the entry before the first heading; one block per area, not per entry.
  EXPECT_EQ(r.out, crlf(header() + kFirst + block(kUtil) + k4dos + kNdos + block(kSpiele) + kDoom +
                        block(kLetzte) + kLast + kEq + "\n"));
  EXPECT_EQ(r.status, 5);
  // Without showareanames the headings change nothing in the output.
  EXPECT_EQ(run_areas({"dos"}).out,
            crlf(header() + kFirst + k4dos + kNdos + kDoom + kLast + kEq + "\n"));
}

TEST_F(Areas, AreaSignsAreCaseSensitive) {
  EXPECT_EQ(run_areas({"pkzip", "-#n"}).out, crlf(header() + block(kUtil) + kPkzip + kEq + "\n"));
  EXPECT_EQ(run({"liste.lst", "pkzip", "-#n", "-#=area", "-c"}).out,
            crlf(header() + block("area klein geschrieben") + kPkzip + kEq + "\n"));
}

struct FilterCase {
  std::vector<std::string> args;
  std::string entries;
};

TEST_F(Areas, IncludeAndExclude) {
  const FilterCase cases[] = {
      {{"-#iUTIL"}, kFirst + k4dos + kNdos + kDoom + kLast},  // include alone excludes nothing
      {{"-#espiele"}, kFirst + k4dos + kNdos + kLast},        // A-Z without regard to case
      {{"-#e*", "-#iutil"}, kFirst + k4dos + kNdos},  // entries before the first heading count
      {{"-#e*", "-#iutil", "-#iletzte"}, kFirst + k4dos + kNdos + kLast},
      {{"-#e*", "-#ispiele"}, kFirst},           // the '*' term also excludes "*neu*"
      {{"-#iutil", "-#e*", "-#eutil"}, kFirst},  // exclude wins over include
      {{"-#e*"}, kFirst},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"dos"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    EXPECT_EQ(run_areas(args).out, crlf(header() + c.entries + kEq + "\n")) << joined;
  }
}

TEST_F(Areas, AreaSettingsFromTheConfigFile) {
  write_file("ZEB.ZEB",
             "areasign=AREA\n"
             "areasign=Spiele\n"
             "showareanames\n"
             "areaexclude=*\n"
             "areainclude=utilities\n"
             "areanameline1=\xC4\xC4\xC4@\\ Area:\n"
             "areanameline2=@\\\n");
  RunResult r = run({"liste.lst", "dos"});
  EXPECT_EQ(r.out, crlf(header() + kFirst + "\xC4\xC4\xC4\n Area:\n" + kUtil + "\n\n\n" + k4dos +
                        kNdos + kEq + "\n"));
}

TEST_F(Areas, ListingOfAllAreasIsUnframedDirectlyAfterTheList) {
  // The last area is never closed and so never listed; nothing is found, no header.
  RunResult r = run({"liste.lst", "-#a", "-c", "-#=AREA"});
  EXPECT_EQ(r.out, crlf(kUtil + "\n" + kSpiele + "\n" + kLeer + "\n"));
  EXPECT_EQ(r.status, 0);
}

TEST_F(Areas, ListingFromTheConfigAloneIsUnframed) {
  // Nothing follows the list on the command line: the first config switch ("-#=AREA")
  // stands right after it.
  write_file("ZEB.ZEB", "areasign=AREA\nallareanameoutput\n");
  EXPECT_EQ(run({"liste.lst"}).out, crlf(kUtil + "\n" + kSpiele + "\n" + kLeer + "\n"));
}

TEST_F(Areas, ListingOfAllAreasIsFramedElsewhere) {
  RunResult r = run({"liste.lst", "-c", "-#a", "-#=AREA"});
  EXPECT_EQ(r.out, crlf(block(kUtil) + block(kSpiele) + block(kLeer)));
  EXPECT_EQ(r.status, 0);
}

TEST_F(Areas, OutputFileKeepsTheFrames) {
  RunResult r = run({"liste.lst", "-#a", "-c", "-#=AREA", "-dout.txt"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(read_file("out.txt"), crlf(block(kUtil) + block(kSpiele) + block(kLeer)));
  // With screenoutput standard output gets the names alone, the file the frames as well.
  write_file("ZEB.ZEB", "screenoutput\nareasign=AREA\n");
  r = run({"liste.lst", "-#a", "-dout.txt"});
  EXPECT_EQ(r.out, crlf(kUtil + "\n" + kSpiele + "\n" + kLeer + "\n"));
  EXPECT_EQ(read_file("out.txt"), crlf(block(kUtil) + block(kSpiele) + block(kLeer)));
}

TEST_F(Areas, ListingWithSearchTerms) {
  // An area without a found entry is listed when the next heading closes it, even before
  // the run header; an area with a found entry gets its block above that entry.
  EXPECT_EQ(run_areas({"doom", "-#a"}).out,
            crlf(block(kUtil) + header() + block(kSpiele) + kDoom + block(kLeer) + kEq + "\n"));
  // Directly after the list: the listed names are unframed, the block of an entry is not.
  EXPECT_EQ(run({"liste.lst", "-#a", "doom", "-c", "-#=AREA"}).out,
            crlf(kUtil + "\n" + header() + block(kSpiele) + kDoom + kLeer + "\n" + kEq + "\n"));
}

TEST_F(Areas, LineWithTwoSignsIsHandledTwice) {
  RunResult r = run({"liste.lst", "-#a", "-c", "-#=AREA", "-#=Spiele"});
  EXPECT_EQ(r.out, crlf(kUtil + "\n" + kSpiele + "\n" + kSpiele + "\n" + kLeer + "\n"));
}

TEST_F(Areas, AreacontrolEchoesOnlyOnTheConsole) {
  write_file("ZEB.ZEB", "areacontrol\nareasign=AREA\n");
  EXPECT_EQ(run({"liste.lst", "dos", "-#n"}).out,
            crlf(header() + kFirst + block(kUtil) + k4dos + kNdos + block(kSpiele) + kDoom +
                 block(kLetzte) + kLast + kEq + "\n"));
}

std::string read_bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// "Master List for Night Flight BBS" (17-Nov-1992), copied byte for byte from the public
// repository jblang/walnut-cpm, ENTERPRS/C128/TEXT/AUSSIE.LST (blob f667514d; see
// tests/data/SOURCES.md). Its areas open with "File Area : <name>".
class NightFlight : public ZebRun {
 protected:
  void SetUp() override {
    ZebRun::SetUp();
    std::string list = read_bytes(ZEB_SOURCE_DIR "/tests/data/filelists/night-flight-master.lst");
    ASSERT_EQ(list.size(), 13880u);
    write_file("night.lst", list);
    write_file("ZEB.ZEB",
               "; the real headings of the list\r\nareasign=File Area : \r\n"
               "showareanames\r\n");
  }
};

TEST_F(NightFlight, AreaBlocksAboveTheEntriesFound) {
  RunResult r = run({"night.lst", "editor"});
  EXPECT_EQ(r.out, crlf(header("night.lst") + block("File Area : All Other IBM Files") +
                        "CROSSWRD.ZIP   24k 25-Dec-89 Crossword Editor\n"
                        "XWORD.ZIP     165k 17-Nov-91 Crossword Puzzle Editor\n" +
                        block("File Area : Commodore 128 All Files") +
                        "TEXTEDV1.4     23k 14-Jun-92 Text file editor.\n" + kEq + "\n"));
  EXPECT_EQ(r.status, 3);
  r = run({"night.lst", "editor", "-#eibm"});
  EXPECT_EQ(r.out, crlf(header("night.lst") + block("File Area : Commodore 128 All Files") +
                        "TEXTEDV1.4     23k 14-Jun-92 Text file editor.\n" + kEq + "\n"));
}

TEST_F(NightFlight, ListingOfAllAreas) {
  RunResult r = run({"night.lst", "-#a"});
  EXPECT_EQ(r.out, crlf("File Area : All Other IBM Files\n"
                        "File Area : IBM Utilities\n"
                        "File Area : IBM Communications\n"
                        "File Area : IBM Games\n"
                        "File Area : XXX Text Files\n"
                        "File Area : IBM BBS Files\n"
                        "File Area : Commodore 128 All Files\n"
                        "File Area : C64 Games\n"
                        "File Area : All C64 Other Files\n"
                        "File Area : C64 Utilities\n"));  // "All CPM Files", the last, is not
  EXPECT_EQ(r.status, 0);
}

// "Master Files Listing For Computer Country" (1993), framed in cp437 double-line boxes
// (tests/data/SOURCES.md).
class ComputerCountry : public ZebRun {};

TEST_F(ComputerCountry, BoxedHeadingsTranslated) {
  std::string list = read_bytes(ZEB_SOURCE_DIR "/tests/data/filelists/computer-country-ra.lst");
  ASSERT_EQ(list.size(), 73353u);
  write_file("cc.lst", list);
  write_file("ZEB.ZEB",
             "areasign=\xBA Commodore\n"  // the opening boxes, not the closing ones
             "showareanames\n"
             "translate_nonascii\n"
             "downloadcountersign=[]\n"
             "delete_downloadcounter\n"
             "line1=OFF\n"
             "line2=OFF\n"
             "line3=OFF\n");
  RunResult r = run({"cc.lst", "tetris"});
  EXPECT_EQ(r.out,
            crlf(block("I Commodore 64 I") +
                 "2BLKDROP.SDA     6272 09-23-91 Very Good 2 Player Tetris Clone.\n"
                 "ROTATION.SDA    10496 04-11-91 Tetris Clone. Better Than Original.\n"
                 "TETRIX.SFX      13824 11-23-91 One Or Two Player Tetris Clone.\n" +
                 block("I Commodore 128 I") + "TETRIS.ARC       4572 07-31-91 128 Tetris Game.\n"));
  EXPECT_EQ(r.status, 4);
}

}  // namespace
}  // namespace zeb::test
