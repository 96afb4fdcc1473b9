// End-to-end: names of lists and archive members never write a control byte (an ESC that
// starts a terminal sequence, a BEL, a CR or LF that splits a line): each shows as '?'.
#include <sys/stat.h>

#include <string>

#include "box_list.h"
#include "zeb_runner.h"

namespace zeb::test {
namespace {

const std::string kTitle = "ZEB 3.1 (ZANTO QUERBAN-TOLMIXERS)\r\n";
const std::string kMember = "a\x1b]0;x\a\r.lst";
const std::string kEncrypted = "\"a?]0;x??.lst\" verschl\x81sselt (ohne Kennwort nicht lesbar)";

class Names : public ZebRun {
 protected:
  void SetUp() override {
    ZebRun::SetUp();
    ASSERT_EQ(::mkdir(path("bo\ax").c_str(), 0755), 0);
    write_file("bo\ax/neu\nzeile\x1b[2J.lst", kList);
    write_file(kMember, "A.ZIP 1 01.01.95 dos\r\n");
    ASSERT_EQ(run_shell("zip -q -P geheim $'bo\\ax/geheim.zip' $'a\\x1b]0;x\\a\\r.lst'").status, 0);
  }
};

// A damaged member's name in the report on standard output (one list) and on standard error
// (a directory run); a file's name in the "Datei:" line, the directory's in "@d".
TEST_F(Names, ControlBytesShowAsQuestionMarks) {
  RunResult one = run({"bo\ax/geheim.zip", "dos", "-c"});
  EXPECT_EQ(one.out, kTitle +
                         "Fileliste: |bo?x/geheim.zip|\r\n\aFehler beim Entpacken der "
                         "Fileliste!\r\n" +
                         kEncrypted + "\r\n");
  EXPECT_EQ(one.status, 1);

  write_file("ZEB.ZEB", "btext=Suche in @d\n");
  RunResult dir = run({"bo\ax", "dos"});
  EXPECT_EQ(dir.out, crlf("\nSuche in BO?X\n" + kEq + "\nDatei: bo?x/neu?zeile?[2J.lst\n" + kDash +
                          "\n" + k4dos + kNdos + kDoom + kEq + "\n"));
  // Standard error shows the program's texts as UTF-8.
  std::string encrypted = kEncrypted;
  encrypted.replace(encrypted.find('\x81'), 1, "\u00fc");
  EXPECT_EQ(dir.err,
            "zeb: Fileliste |bo?x/geheim.zip| nicht zu Ende gelesen: Fehler beim Entpacken der "
            "Fileliste! " +
                encrypted + "\n");
  EXPECT_EQ(dir.status, 3);
}

}  // namespace
}  // namespace zeb::test
