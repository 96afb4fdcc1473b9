// End-to-end: a directory of lists searched in one run, exact bytes and exit status.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "box_list.h"
#include "zeb_runner.h"

namespace zeb::test {
namespace {

const std::string kXdos = "XDOS.ZIP      5 05.05.95 Noch ein DOS\n";
const std::string kCdos = "CDOS.ZIP      6 06.06.95 DOS-Werkzeug\n";

std::string datei(const std::string& path) {
  return "Datei: " + path + "\n" + kDash + "\n";
}

// Three lists with hits (one packed, one in a subfolder), a hidden one and one without hits.
class Collection : public ZebRun {
 protected:
  void SetUp() override {
    ZebRun::SetUp();
    std::filesystem::create_directories(path("lists/sub"));
    write_file("lists/a.lst", kList);
    write_file("lists/b.lst", crlf(kXdos));
    write_file("lists/sub/c.lst", crlf(kCdos));
    write_file("lists/.hidden.lst", "HDOS.ZIP      7 07.07.95 DOS versteckt\r\n");
    write_file("lists/z.lst", kList + std::string("ZIP.ZIP 1 01.01.95 Packer\r\n"));
    ASSERT_EQ(run_shell("gzip -n lists/b.lst").status, 0);
  }

  // What a run with "dos" writes: the header once, the "Datei:" block of each list with a hit.
  std::string expected(const std::string& dir = "lists") const {
    return crlf(kEq + "\n" + datei(dir + "/a.lst") + k4dos + kNdos + kDoom +
                datei(dir + "/b.lst.gz") + kXdos + datei(dir + "/sub/c.lst") + kCdos +
                datei(dir + "/z.lst") + k4dos + kNdos + kDoom + kEq + "\n");
  }
};

TEST_F(Collection, EveryListInByteOrderWithItsOwnDateiLine) {
  for (const char* arg : {"lists", "lists/", "lists//"}) {
    RunResult r = run({arg, "dos", "-c"});
    EXPECT_EQ(r.out, expected()) << arg;
    EXPECT_EQ(r.err, "") << arg;
    EXPECT_EQ(r.status, 8) << arg;
  }
  RunResult absolute = run({path("lists"), "dos", "-c"});
  EXPECT_EQ(absolute.out, expected(path("lists")));
}

// The begin text once, "@d" naming the directory; the end text with the total count.
TEST_F(Collection, HeaderOnceAndTheTotalCount) {
  write_file("ZEB.ZEB", "btext=Suche nach @s in @d\netext=Gefunden: @# Files\nfileliste0=lists/\n");
  for (const char* arg : {"lists/", "*"}) {
    RunResult r = run({arg, "xdos", "cdos"});
    EXPECT_EQ(r.out,
              crlf("\nSuche nach XDOS CDOS in LISTS\n" + kEq + "\n" + datei("lists/b.lst.gz") +
                   kXdos + datei("lists/sub/c.lst") + kCdos + kEq + "\n" + "Gefunden: 2 Files\n\n"))
        << arg;
    EXPECT_EQ(r.status, 2);
  }
}

// The end of a list ends its last entry and its area: a continuation line at the top of
// the next list belongs to no entry, and its entries stand outside any area.
TEST_F(Collection, EntriesAndAreasEndWithTheirList) {
  std::filesystem::remove_all(path("lists"));
  std::filesystem::create_directory(path("lists"));
  write_file("lists/1.lst", "AREA Spiele\r\nDOOM.ZIP 2000 04.04.95 Ego Shooter");
  write_file("lists/2.lst", "              fuer DOS\r\nQDOS.ZIP 1 01.01.95 DOS-Spiel\r\n");
  const std::string qdos = "QDOS.ZIP 1 01.01.95 DOS-Spiel\n";
  RunResult r = run({"lists", "dos", "-c", "-#=AREA", "-#n"});
  EXPECT_EQ(r.out, crlf(kEq + "\n" + datei("lists/2.lst") + qdos + kEq + "\n"));
  EXPECT_EQ(r.status, 1);
  // Left out with the area it would have run on in.
  EXPECT_EQ(run({"lists", "dos", "-c", "-#=AREA", "-#espiele"}).status, 1);
}

// Neither the output file nor the file behind standard output is searched, though both
// hold hits and stand in the directory.
TEST_F(Collection, OutputFilesAreNeverSearched) {
  EXPECT_EQ(run({"lists", "dos", "-c", "-dlists/out.txt"}).status, 8);
  EXPECT_EQ(run({"lists", "dos", "-c", "-dlists/out.txt", "-a"}).status, 8);
  EXPECT_EQ(read_file("lists/out.txt"), expected() + expected());
  std::filesystem::remove(path("lists/out.txt"));
  RunResult r = run_shell("$ZEB lists dos -c >lists/m.out; $ZEB lists dos -c >>lists/m.out");
  EXPECT_EQ(read_file("lists/m.out"), expected() + expected());
  EXPECT_EQ(r.err, "");
}

// FIFOs and devices are no lists and never block the run, nor do links to them; an
// unreadable list, or a link whose target cannot be reached, is reported in one line on
// standard error and the others are searched.
TEST_F(Collection, UnreadableListsAreReportedAndSkipped) {
  ASSERT_EQ(::mkfifo(path("lists/fifo").c_str(), 0644), 0);
  ::symlink("/dev/zero", path("lists/zero").c_str());
  ::symlink("fifo", path("lists/to-fifo").c_str());
  ::symlink("/nowhere/all.lst", path("lists/broken.lst").c_str());
  ::symlink("loop-b", path("lists/loop-a").c_str());
  ::symlink("loop-a", path("lists/loop-b").c_str());
  write_file("lists/sub/locked.lst", kList);
  ::chmod(path("lists/sub/locked.lst").c_str(), 0);
  // Permissions bind an unprivileged user only: as root, the run is made as nobody.
  ::chmod(dir_.c_str(), 0755);
  std::string as_user =
      ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  RunResult r = run_shell(as_user + "$ZEB lists dos -c");
  EXPECT_EQ(r.out, expected());
  // Standard error shows the program's texts as UTF-8.
  const std::string links =
      "zeb: Fileliste |lists/broken.lst| \u00fcbersprungen: No such file or directory\n"
      "zeb: Fileliste |lists/loop-a| \u00fcbersprungen: Too many levels of symbolic links\n"
      "zeb: Fileliste |lists/loop-b| \u00fcbersprungen: Too many levels of symbolic links\n";
  const std::string report =
      "zeb: Fileliste |lists/sub/locked.lst| \u00fcbersprungen: Permission denied\n";
  EXPECT_EQ(r.err, links + report);
  EXPECT_EQ(r.status, 8);
  // Where both meet in one file, the report stands where it happened.
  RunResult merged = run_shell(as_user + "$ZEB lists dos -c >m.out 2>&1");
  std::string in_place = expected();
  in_place.insert(in_place.find("Datei: lists/z.lst"), report);
  in_place.insert(in_place.find("Datei: lists/sub/c.lst"), links);
  EXPECT_EQ(read_file("m.out"), in_place);
}

// A tree deeper than the limit of open files is searched whole.
TEST_F(Collection, DeepTreeUnderALowLimitOfOpenFiles) {
  std::string dir = "deep/";
  for (int depth = 0; depth < 200; ++depth, dir += "d/") {
    std::filesystem::create_directories(path(dir));
    write_file(dir + "l.lst", crlf(kXdos));
  }
  RunResult r = run_shell("ulimit -n 64 && $ZEB deep xdos -c");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 200);
}

// A packed list cut off is read up to the cut: its entries so far stay written, one line on
// standard error says so, and the next list starts outside the area the cut one was in. A
// list that cannot be read at all (ARJ) is passed over.
TEST_F(Collection, DamagedListsAreReportedAndTheNextSearched) {
  std::filesystem::remove_all(path("lists"));
  std::filesystem::create_directory(path("lists"));
  // 1000 hits, then areas without any: the cut falls in an area whose block is not out yet.
  std::string many = "AREA Eins\r\n";
  for (int i = 10000; i < 11000; ++i) many += "F" + std::to_string(i) + ".ZIP 1 treffer\r\n";
  for (int i = 10000; i < 40000; ++i) many += "AREA N" + std::to_string(i) + "\r\nN.ZIP 1 x\r\n";
  write_file("lists/a.lst", many);
  write_file("lists/b.lst", "B.ZIP 1 treffer\r\n");
  write_file("lists/c.arj", std::string("\x60\xEA\x20\x00", 4) + std::string(40, 'x'));
  ASSERT_EQ(run_shell("gzip -n lists/a.lst && head -c 20000 lists/a.lst.gz >lists/a.gz && "
                      "rm lists/a.lst.gz")
                .status,
            0);
  RunResult r = run({"lists", "treffer", "-c", "-#=AREA", "-#n"});
  EXPECT_EQ(
      r.out.substr(r.out.find("F10999")),
      crlf("F10999.ZIP 1 treffer\n" + datei("lists/b.lst") + "B.ZIP 1 treffer\n" + kEq + "\n"));
  EXPECT_EQ(r.err,
            "zeb: Fileliste |lists/a.gz| nicht zu Ende gelesen: Fehler beim Entpacken der "
            "Fileliste! abgeschnitten nach Byte 20000\n"
            "zeb: Fileliste |lists/c.arj| \u00fcbersprungen: ARJ-Archive k\u00f6nnen nicht gelesen "
            "werden!\n");
  EXPECT_EQ(r.status, 255);
}

// A directory without a list, or one that cannot be read, is reported as a list that
// cannot be opened.
TEST_F(Collection, DirectoryWithoutLists) {
  std::filesystem::create_directories(path("empty/.hidden/sub"));
  write_file("empty/.hidden/sub/a.lst", kList);
  for (const char* dir : {"empty", "missing/"}) {
    RunResult r = run({dir, "dos", "-c"});
    EXPECT_EQ(r.status, 1) << dir;
    EXPECT_NE(r.out.find("Fileliste nicht vorhanden bzw. fehlerhaft!"), std::string::npos) << dir;
  }
}

}  // namespace
}  // namespace zeb::test
