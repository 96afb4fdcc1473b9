// End-to-end: the config file beside the program, each kind of key, and the order in which
// config lines and command-line arguments take effect. Exact bytes and exit status.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "box_list.h"
#include "zeb_runner.h"

namespace zeb::test {
namespace {

// Each test writes a config file, runs the program on a small list and compares the whole output,
// so a change of one byte or in the order of the parts shows up. The exit status is compared too
// where it matters: it is the number of entries found, but 1 when an argument, a config value or
// the list is refused. A test with several runs rewrites the config between them, and the next run
// reads the new one.
const std::string kTitle = "ZEB 3.1 (ZANTO QUERBAN-TOLMIXERS)\n";

// A refused argument or config value.
std::string refused(const std::string& parameter, const std::string& reason, bool beep = true) {
  // The tone stands between the parameter line and the reason. Pass false for beep when the config
  // holds nobeep, as the rest of the report stays the same.
  return crlf(kTitle + "Parameter: |" + parameter + "|\n" + (beep ? "\a" : "") + reason + "\n");
}

class Config : public ZebRun {
 protected:
  // Only the list is laid down here. The config is left to the tests, as its content is what they
  // vary.
  void SetUp() override {
    ZebRun::SetUp();
    write_file("liste.lst", kList);
  }
};

TEST_F(Config, ValueKeysWithCaseInsensitivePrefixes) {
  // Only the start of a key has to match, in either letter case, so the blank in "line2 =abc" does
  // no harm. The line beginning with ';' must not set line1.
  write_file("ZEB.ZEB",
             "; line1=Kommentar\n"
             "LINE1=+++++\n"
             "line2 =abc\n"
             "line3\n"  // a value key without '=' is ignored
             "Etext=Gefunden: @#\n");
  RunResult r = run({"liste.lst", "ndos"});
  // line3 had no value, so the default rule kEq still closes the results. In etext, @# becomes the
  // number found, here 1.
  EXPECT_EQ(r.out, crlf("+++++\nDatei: liste.lst\nabc\n" + kNdos + kEq + "\nGefunden: 1\n\n"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
}

TEST_F(Config, FlagKeysNeedNoValueAndAreNeverSwitchedOff) {
  // The values "no" and "0" are there to mislead: the mere presence of a flag key switches it on.
  write_file("ZEB.ZEB", "nobeep=no\nforce_errorlevel_0=0\n");
  RunResult missing = run({"fehlt.lst", "dos"});
  EXPECT_EQ(missing.out,
            crlf(kTitle + "Fileliste: |fehlt.lst|\nFileliste nicht vorhanden bzw. fehlerhaft!\n"));
  // force_errorlevel_0 covers only the count of a completed search. A list that cannot be read
  // still gives 1, while the hit below gives 0 instead of 1.
  EXPECT_EQ(missing.status, 1);
  RunResult found = run({"liste.lst", "ndos"});
  EXPECT_EQ(found.out, crlf(frame(kNdos)));
  EXPECT_EQ(found.status, 0);
}

TEST_F(Config, SwitchKeysActLikeTheirSwitches) {
  write_file("ZEB.ZEB", "nolines\nfilenamesuche\n");
  EXPECT_EQ(run({"liste.lst", "dos"}).out, crlf(k4dos + kNdos));  // DOOM has DOS only in its text
  // The search term comes from the config alone, as the command line below names just the list.
  write_file("ZEB.ZEB",
             "such=Ego Shooter\ninclude=fuer\nexclude=pkzip\noinclude=doom\n"
             "oinclude=nichts\nappend_foundfile\nfoundfile=res.txt\n");
  write_file("res.txt", "alt\n");
  RunResult r = run({"liste.lst"});
  EXPECT_EQ(r.out, "");
  // The old line keeps its bare line feed because appending leaves earlier bytes alone; only the
  // new results end in CR LF.
  EXPECT_EQ(read_file("res.txt"), "alt\n" + crlf(frame(kDoom)));
  EXPECT_EQ(r.status, 1);
}

TEST_F(Config, SuchValueKeepsItsBlanksAndIsLowerCased) {
  write_file("ZEB.ZEB", "such=EGO SHOOTER\nbtext=@s\n");
  // @s prints the terms in capitals whatever their case. The blank in the value joins both words
  // into one term, with no need for the space character used on the command line.
  EXPECT_EQ(run({"liste.lst"}).out, crlf("\nEGO SHOOTER\n" + frame(kDoom)));
}

TEST_F(Config, MaskKeyOpensTheMask) {
  write_file("ZEB.ZEB", "mask=egal\n");
  RunResult r = run({"liste.lst", "dos"});
  EXPECT_EQ(r.out, "");  // without a terminal the mask cannot run
  EXPECT_EQ(r.status, 0);
}

TEST_F(Config, FootersKeepTheirLineFeedUpTo79Characters) {
  write_file("ZEB.ZEB",
             "cmdfooter10=Erste\n"  // sets cmdfooter1
             "cmdfooter2=" +
                 std::string(78, 'a') +
                 "\n"
                 "cmdfooter3=" +
                 std::string(79, 'b') +
                 "\n"
                 "cmdfooter4=" +
                 std::string(90, 'c') +
                 "\n"
                 "cmdfooter5=\n"
                 "cmdfooter6=Letzte");  // the end of the file ends the line
  // A footer has room for 79 bytes, its line feed included. 78 letters keep the line feed, 79
  // letters lose it, and 90 are cut to 79, so the b, c and "Letzte" texts run together on one
  // line. The empty cmdfooter5 adds nothing.
  const std::string footers = "Erste\n" + std::string(78, 'a') + "\n" + std::string(79, 'b') +
                              std::string(79, 'c') + "Letzte\n" + "\n";
  EXPECT_EQ(run({"liste.lst", "ndos"}).out, crlf(frame(kNdos) + footers));
  EXPECT_EQ(run({"liste.lst", "ndos", "-nf"}).out, crlf(frame(kNdos)));
}

TEST_F(Config, FootersSevenToTwelveNeedCmdftrextd) {
  // The key is spelt cmdfoote10 because cmdfooter10 would match the shorter key cmdfooter1. With
  // cmdfooter1 empty, the blank line that otherwise follows the footers is missing too.
  write_file("ZEB.ZEB", "cmdfoote10=Zehn\ncmdfooter1=\ncmdfooter2=Zwei\n");
  EXPECT_EQ(run({"liste.lst", "ndos"}).out, crlf(frame(kNdos) + "Zwei\n"));
  write_file("ZEB.ZEB", "cmdfoote10=Zehn\ncmdfooter1=\ncmdfooter2=Zwei\nCmdFtrExtd\n");
  EXPECT_EQ(run({"liste.lst", "ndos"}).out, crlf(frame(kNdos) + "Zwei\nZehn\n"));
}

TEST_F(Config, CrLfConfigGivesTheSameBytes) {
  const std::string lines[] = {"line1=" + std::string(10, '*'), "etext=Ende @#", "cmdfooter1=Fuss",
                               "such=ndos"};
  std::string lf, crlf_config;
  for (const auto& line : lines) {
    lf += line + "\n";
    crlf_config += line + "\r\n";
  }
  // line2 and line3 are not set, so their defaults kDash and kEq appear between the configured
  // texts.
  const std::string expected = crlf(std::string(10, '*') + "\nDatei: liste.lst\n" + kDash + "\n" +
                                    kNdos + kEq + "\nEnde 1\n\nFuss\n\n");
  write_file("ZEB.ZEB", lf);
  EXPECT_EQ(run({"liste.lst"}).out, expected);
  write_file("ZEB.ZEB", crlf_config);
  EXPECT_EQ(run({"liste.lst"}).out, expected);
}

TEST_F(Config, LinesAreReadIn199CharacterPieces) {
  // One physical line of 199 + 21 characters: the second piece is a line of its own.
  write_file("ZEB.ZEB", "etext=" + std::string(193, 'x') + "btext=Zweites Stueck\r\n");
  // "etext=" and 193 letters make exactly 199, so btext starts the next piece and is obeyed as a
  // key. The etext value is then cut to 79 characters for output.
  EXPECT_EQ(run({"liste.lst", "ndos"}).out,
            crlf("\nZweites Stueck\n" + frame(kNdos) + std::string(79, 'x') + "\n\n"));
}

TEST_F(Config, ConfigListEntriesFollowCommandLineEntries) {
  write_file("ZEB.ZEB", "such=pkzip\nbtext=@s\n");
  // The command-line term comes first in @s and the config's is added behind it; an entry matching
  // either one is found.
  EXPECT_EQ(run({"liste.lst", "ndos"}).out, crlf("\nNDOS PKZIP\n" + frame(kNdos + kPkzip)));
  // 49 includes on the command line fill the list: the config's include is the one refused.
  std::vector<std::string> args = {"liste.lst", "dos"};
  // These are -i0 to -i48. With the list name and the term they make 51 arguments, well below the
  // limit of 99, so it is the include list that overflows.
  for (int i = 0; i < 49; ++i) args.push_back("-i" + std::to_string(i));
  write_file("ZEB.ZEB", "include=cfg\n");
  RunResult r = run(args);
  // A config value is reported in the form of its switch, so include=cfg appears as -icfg.
  EXPECT_EQ(r.out, refused("-icfg", "Zu viele Eintr\x84ge (max. 49)!"));
  EXPECT_EQ(r.status, 1);
}

TEST_F(Config, FoundfileFromConfigWinsOverD) {
  write_file("ZEB.ZEB", "foundfile=res.txt\n");
  RunResult r = run({"liste.lst", "ndos", "-dout.txt"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(read_file("res.txt"), crlf(frame(kNdos)));
  EXPECT_FALSE(file_exists("out.txt"));
}

TEST_F(Config, ConfigSpaceAppliesToCommandLineTermsAndSOverridesIt) {
  write_file("ZEB.ZEB", "space=+\n");
  EXPECT_EQ(run({"liste.lst", "ego+shooter"}).out, crlf(frame(kDoom)));
  // Once -s# is given, '+' is an ordinary character again, and no entry contains "ego+shooter"
  // literally.
  EXPECT_EQ(run({"liste.lst", "ego+shooter", "-s#"}).status, 0);
  EXPECT_EQ(run({"liste.lst", "ego#shooter", "-s#"}).out, crlf(frame(kDoom)));
  // "space= +" makes the blank the space character; an empty value is ignored.
  write_file("ZEB.ZEB", "space= +\n");
  EXPECT_EQ(run({"liste.lst", "ego_shooter"}).status, 0);
  write_file("ZEB.ZEB", "space=\n");
  EXPECT_EQ(run({"liste.lst", "ego_shooter"}).out, crlf(frame(kDoom)));
}

TEST_F(Config, ShortDownloadCounterSignIsIgnored) {
  // The sign is a pair, an opening and a closing character; one alone has no effect and the entry
  // is printed unchanged.
  write_file("ZEB.ZEB", "downloadcountersign=[\n");
  EXPECT_EQ(run({"liste.lst", "ndos", "-l"}).out, crlf(kNdos));
  write_file("ZEB.ZEB", "downloadcountersign=[]\n");
  EXPECT_EQ(run({"liste.lst", "ndos", "-l"}).out,
            crlf("NDOS.ZIP    200 02.02.95      NDOS Shell\n"));
}

TEST_F(Config, ValuesTooLongForTheirFieldAreRefused) {
  // One character over the limit of 179. The editor key has no switch form, so the bare value is
  // reported.
  const std::string editor(180, 'e');
  write_file("ZEB.ZEB", "editor=" + editor + "\n");
  RunResult r = run({"liste.lst", "ndos"});
  EXPECT_EQ(r.out, refused(editor, "Parameter zu lang (max. 179 Zeichen)!"));
  EXPECT_EQ(r.status, 1);

  const std::string include(40, 'i');
  write_file("ZEB.ZEB", "nobeep\ninclude=" + include + "\n");
  EXPECT_EQ(run({"liste.lst", "ndos"}).out,
            refused("-i" + include, "Parameter zu lang (max. 39 Zeichen)!", false));

  const std::string name(159, 'f');
  write_file("ZEB.ZEB", "nobeep\nfoundfile=" + name + "\n");
  EXPECT_EQ(run({"liste.lst", "ndos"}).out,
            refused("-d" + name, "Parameter zu lang (max. 158 Zeichen)!", false));

  write_file("ZEB.ZEB", "nobeep\nneufsign=" + std::string(40, 'n') + "\n");
  EXPECT_EQ(run({"liste.lst", "ndos"}).out,
            refused(std::string(40, 'n'), "Parameter zu lang (max. 39 Zeichen)!", false));

  std::string signs = "nobeep\n";
  // The values run from s0 to s50. The first 50 fill the list and s50, the 51st, is the one named
  // in the report.
  for (int i = 0; i < 51; ++i) signs += "neufsign=s" + std::to_string(i) + "\n";
  write_file("ZEB.ZEB", signs);
  EXPECT_EQ(run({"liste.lst", "ndos"}).out,
            refused("s50", "Zu viele Eintr\x84ge (max. 50)!", false));
}

TEST_F(Config, TooManyConfigSwitchesAreRefused) {
  std::string config = "nobeep\n";
  // Each nolines takes a place even though it repeats the same switch. nobeep takes none,
  // otherwise this config would already exceed 99.
  for (int i = 0; i < 97; ++i) config += "nolines\n";
  write_file("ZEB.ZEB", config);
  EXPECT_EQ(run({"liste.lst", "ndos"}).out, crlf(kNdos));  // 2 arguments and 97 switches: 99
  write_file("ZEB.ZEB", config + "append_foundfile\n");
  RunResult r = run({"liste.lst", "ndos"});
  EXPECT_EQ(r.out, refused("-a", "Zu viele Parameter (max. 99)!", false));
  EXPECT_EQ(r.status, 1);
}

TEST_F(Config, SanitizeMakesConfigTextsAscii) {
  // The keys differ in treatment: 0xB3 becomes '-' in line1 but '|' in the footer. The etext
  // literal is split after \xE1 because the following 'e' would otherwise be read as part of the
  // hex escape.
  write_file("ZEB.ZEB",
             "translate_nonascii\n"
             "line1=\xCD\xCD\xCD\xB3\n"      // box characters become '-'
             "line2=ab\tc\n"                 // so does a tab
             "btext=\xC9\xCD\xBB @s \xC5\n"  // the table: ╔═╗ -> *=*, ┼ -> blank
             "etext=\xC8\xCD\xBC @# Gr\x94\xE1"
             "e\n"
             "cmdfooter1=\xB3 Fuss \xB3\n");
  EXPECT_EQ(run({"liste.lst", "ndos"}).out, crlf("\n*=* NDOS  \n----\nDatei: liste.lst\nab-c\n" +
                                                 kNdos + kEq + "\n*=* 1 Grobe\n\n| Fuss |\n\n"));
}

TEST_F(Config, SanitizeUsesTheTranslationFile) {
  write_file("zebtrans.lat", "; eigene Tabelle\r\n\xCD=#\r\n");
  write_file("ZEB.ZEB", "translate_nonascii\netext=\xCD\xCD\xB3\n");
  // The file replaces the built-in table instead of adding to it: 0xB3, which that table turns
  // into '|', becomes a blank here.
  EXPECT_EQ(run({"liste.lst", "ndos", "-l"}).out, crlf(kNdos + "## \n\n"));  // 0xB3 has no pair
}

TEST_F(Config, WithoutTranslationConfigTextsStayAsRead) {
  write_file("ZEB.ZEB", "line1=\xCD\xCD\nline2=OFF\n");
  // OFF for line2 drops the "Datei:" line along with the rule.
  EXPECT_EQ(run({"liste.lst", "ndos"}).out, crlf("\xCD\xCD\n" + kNdos + kEq + "\n"));
}

TEST_F(Config, ConfigFileFoundInAnyLetterCase) {
  write_file("zeb.zeb", "line2=off\nline1=off\nline3=off\n");
  EXPECT_EQ(run({"liste.lst", "ndos"}).out, crlf(kNdos));
  write_file("Eigen.Zeb", "nolines\n");
  // The name after -c is given without its ending, and the file is again found whatever its letter
  // case.
  EXPECT_EQ(run({"liste.lst", "ndos", "-ceigen"}).out, crlf(kNdos));
}

std::string read_source(const std::string& name) {
  // Binary mode keeps the line ends of the sample files as stored. A file that cannot be opened
  // yields an empty string, so the failure shows only in the caller's comparisons.
  std::ifstream f(std::string(ZEB_SOURCE_DIR) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// README's example: the shipped sample config with the shipped example list.
TEST_F(Config, SampleConfigWorksWithTheExampleList) {
  write_file("ZEB.ZEB", read_source("examples/ZEB.ZEB"));
  write_file("beispiel.lst", read_source("examples/beispiel.lst"));
  const std::string footers =
      "Mailbox SONNENDECK - Download mit dem Dateinamen, z.B. \"4DOS552.ZIP\"\n"
      "Neue Dateien zeigt: zeb beispiel.lst -n\n\n";
  RunResult r = run({"beispiel.lst", "schach", "tetris"});
  // Hits come in list order, TETRIS before SCHACH, while the heading keeps the order of the
  // arguments. The area line is printed ahead of its first hit.
  EXPECT_EQ(r.out,
            crlf("\nZEB/2 3.1 - Suche nach: SCHACH TETRIS in BEISPIEL.LST\n" + kEq +
                 "\nDatei: beispiel.lst\n" + kDash +
                 "\n\n"
                 "| Area 3: Spiele                                                           |\n" +
                 kDash +
                 "\nTETRIS.ZIP     45120 02.02.92 [05] Tetris-Klon in Farbe, laeuft unter DOS\n"
                 "SCHACH.ZIP    120003 09.03.95*[00] Schach gegen den Rechner, Groesse 80x25\n" +
                 kEq + "\nGefunden: 2 Files\n\n" + footers));
  EXPECT_EQ(r.status, 2);
  // Area 3, seen in the search above, is absent because the area listing leaves out the last area
  // of a list.
  EXPECT_EQ(run({"beispiel.lst", "-#a"}).out,
            crlf("| Area 1: DOS-Utilities                                                    |\n"
                 "| Area 2: Kommunikation                                                    |\n"));
  EXPECT_EQ(run({"beispiel.lst", "-n"}).status, 4);
}

}  // namespace
}  // namespace zeb::test
