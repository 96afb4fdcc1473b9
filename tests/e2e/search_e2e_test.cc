// End-to-end: the built program on small lists, exact bytes and exit status.
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "box_list.h"
#include "zeb_runner.h"

namespace zeb::test {
namespace {

// The list name is a parameter because the expected frame is built from it; the default is the
// file that the fixture writes.
std::string framed(const std::string& entries, const std::string& list = "liste.lst") {
  return crlf(frame(entries, list));
}

class Search : public ZebRun {
 protected:
  void SetUp() override {
    // The base class must run first: it creates the scratch directory that write_file() puts in
    // front of the name.
    ZebRun::SetUp();
    write_file("liste.lst", kList);
  }
};

TEST_F(Search, FindsEntriesHoldingAnyTermAndCountsThem) {
  // "-c" runs without a config file. The scratch directory holds no ZEB.ZEB, so without this
  // switch the run would end with the message checked in MissingConfigFile.
  RunResult r = run({"liste.lst", "shell", "-c"});
  EXPECT_EQ(r.out, framed(k4dos + kNdos));
  // The exit status is the number of entries found.
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "");
}

TEST_F(Search, NothingFoundWritesNothing) {
  RunResult r = run({"liste.lst", "amiga", "-c"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 0);
}

// args go between the list name and "-c"; entries is the expected result without its frame, and
// empty means that nothing at all is written.
struct FilterCase {
  std::vector<std::string> args;
  std::string entries;
};

TEST_F(Search, TermFilters) {
  // Each row narrows or widens the three hits for "dos". With "-ishell" 4DOS and NDOS remain, and
  // "-endos" then removes NDOS, so 4DOS is left. Two "-o" terms keep an entry that matches either
  // one: "view" keeps 4DOS, "ego" keeps Doom, and NDOS drops out.
  const FilterCase cases[] = {
      {{"dos"}, k4dos + kNdos + kDoom},
      {{"DOS"}, k4dos + kNdos + kDoom},
      {{"dos", "-iview"}, k4dos},                  // include found in a continuation line
      {{"dos", "/iview"}, k4dos},                  // '/' is the other switch character
      {{"dos", "-Iview"}, k4dos + kNdos + kDoom},  // -I is no switch
      {{"dos", "-ishell", "-endos"}, k4dos},
      {{"dos", "-e"}, ""},  // an empty exclude term excludes everything
      {{"dos", "-oego", "-oview"}, k4dos + kDoom},
      {{"ego_shooter"}, kDoom},  // the space character stands for a blank
      {{"4dos", "-f"}, k4dos},   // file-name search: name before the first '.'
      {{"exe", "-f"}, ""},       // ... the extension is not searched
      {{"sh", "-f", "-s+"}, ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"liste.lst"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("-c");
    RunResult r = run(args);
    // The loop runs many cases in one test, so the arguments are joined to name the failing one.
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    EXPECT_EQ(r.out, c.entries.empty() ? "" : framed(c.entries)) << joined;
  }
}

TEST_F(Search, SpaceCharacterFromSwitch) {
  write_file("liste.lst", "A.ZIP 1 01.01.95 Ego+Shooter und ego shooter\n");
  // With "-s+" the plus sign stands for a blank, as '_' does by default, so the term matches "ego
  // shooter". The entry holds both spellings but counts once.
  EXPECT_EQ(run({"liste.lst", "ego+shooter", "-s+", "-c"}).status, 1);
  EXPECT_EQ(run({"liste.lst", "A_B", "-s+", "-c", "-l"}).status, 0);
}

TEST_F(Search, SwitchesForLinesAndStatus) {
  RunResult nolines = run({"liste.lst", "ndos", "-l", "-c"});
  // "-l" leaves out the frame, so only the entry itself is expected.
  EXPECT_EQ(nolines.out, crlf(kNdos));
  RunResult zero = run({"liste.lst", "dos", "-@", "-c"});
  // Three entries are found, but "-@" makes the status 0; the output stays the same.
  EXPECT_EQ(zero.status, 0);
  EXPECT_EQ(zero.out, framed(k4dos + kNdos + kDoom));
}

TEST_F(Search, OutputFileReplacesStandardOutput) {
  write_file("out.txt", "old contents\n");
  RunResult r = run({"liste.lst", "ndos", "-dout.txt", "-c"});
  EXPECT_EQ(r.out, "");
  // The old contents are gone: without "-a" the output file is overwritten.
  EXPECT_EQ(read_file("out.txt"), framed(kNdos));
  EXPECT_EQ(r.status, 1);

  RunResult again = run({"liste.lst", "pkzip", "-dout.txt", "-a", "-c"});
  // "-a" keeps the first result and adds the second with a frame of its own. The status counts the
  // hits of this run only.
  EXPECT_EQ(read_file("out.txt"), framed(kNdos) + framed(kPkzip));
  EXPECT_EQ(again.status, 1);
}

TEST_F(Search, ScreenoutputWritesBothAndConfigOutputFileWins) {
  write_file("ZEB.ZEB", "screenoutput\r\nfoundfile=res.txt\r\n");
  // No "-c" here, since the settings under test come from ZEB.ZEB. The config's foundfile beats
  // the "-d" given on the command line.
  RunResult r = run({"liste.lst", "ndos", "-dother.txt"});
  EXPECT_EQ(r.out, framed(kNdos));
  EXPECT_EQ(read_file("res.txt"), framed(kNdos));
  EXPECT_FALSE(file_exists("other.txt"));  // only the last name given is opened
}

TEST_F(Search, DeleteFoundfileDeletesEveryNamedFile) {
  // other.txt is deleted although the results go to res.txt. The old line in res.txt vanishes
  // despite "-a", because the deletion comes before the file is opened for appending.
  write_file("ZEB.ZEB", "delete_foundfile\nfoundfile=res.txt\n");
  write_file("other.txt", "x");
  write_file("res.txt", "old\n");
  RunResult r = run({"liste.lst", "ndos", "-dother.txt", "-a"});
  EXPECT_FALSE(file_exists("other.txt"));
  EXPECT_EQ(read_file("res.txt"), framed(kNdos));
  EXPECT_EQ(r.status, 1);
}

TEST_F(Search, ListThatCannotBeOpened) {
  const std::string title = "ZEB 3.1 (ZANTO QUERBAN-TOLMIXERS)\r\n";
  write_file("out.txt", "keep\n");
  RunResult missing = run({"fehlt.lst", "dos", "-c", "-dout.txt"});
  // The name is shown between bars, and the \a before the message is the beep that "nobeep"
  // removes further down.
  EXPECT_EQ(missing.out,
            title + "Fileliste: |fehlt.lst|\r\n\aFileliste nicht vorhanden bzw. fehlerhaft!\r\n");
  EXPECT_EQ(missing.status, 1);
  // A list that cannot be opened must leave an existing output file as it was, so the list is
  // checked before that file is overwritten.
  EXPECT_EQ(read_file("out.txt"), "keep\n");

  ::mkdir(path("ordner").c_str(), 0755);
  // A directory in place of a list counts as a list that cannot be opened.
  EXPECT_EQ(run({"ordner", "dos", "-c"}).status, 1);

  write_file("ZEB.ZEB", "nobeep\n");
  RunResult star = run({"*", "dos"});
  // "*" asks for the default list. The config names none, so the name between the bars is empty.
  EXPECT_EQ(star.out, title + "Fileliste: ||\r\nFileliste nicht vorhanden bzw. fehlerhaft!\r\n");
  EXPECT_EQ(star.status, 1);
}

TEST_F(Search, StarSearchesTheDefaultList) {
  write_file("ZEB.ZEB", "fileliste0=liste.lst\n");
  RunResult r = run({"*", "ndos"});
  EXPECT_EQ(r.out, framed(kNdos));
}

TEST_F(Search, OutputFileThatCannotBeOpened) {
  ::mkdir(path("ordner").c_str(), 0755);
  RunResult r = run({"liste.lst", "dos", "-c", "-dordner", "-@"});
  // The literal is split after \x94 because the next letter, 'f', is a hex digit and would be read
  // as part of the escape. "-@" does not turn this error's status into 0.
  EXPECT_EQ(r.out,
            "ZEB 3.1 (ZANTO QUERBAN-TOLMIXERS)\r\nAusgabedatei: ordner\r\n\a"
            "Fehler beim \x94"
            "ffnen der Ausgabedatei!\r\n");
  EXPECT_EQ(r.status, 1);
}

TEST_F(Search, MissingConfigFile) {
  RunResult r = run({"liste.lst", "dos"});
  // The program looks in dir_ because start() sets ZEB_HOME to the scratch directory.
  EXPECT_EQ(r.out, crlf("ZEB 3.1 (ZANTO QUERBAN-TOLMIXERS)\n"
                        "Gesuchter Config-Filename: " +
                        dir_ +
                        "/ZEB.ZEB\n"
                        "\a*** Config-File nicht vorhanden bzw. fehlerhaft! ***\n"
                        "Wenn KEIN Config-File verwendet werden soll, bitte Parameter '-c' "
                        "angeben!!!\n"));
  // Unlike a missing list, a missing config file ends with status 0.
  EXPECT_EQ(r.status, 0);
  // "-cname" looks for NAME.ZEB; a file of the same name in other letter case is found.
  write_file("mycfg.zeb", "nobeep\n");
  EXPECT_EQ(run({"liste.lst", "ndos", "-cmycfg"}).out, framed(kNdos));
  // "-c" as the first argument is no switch for the config file.
  EXPECT_EQ(run({"-c", "dos"}).status, 0);
}

TEST_F(Search, UsageWithoutTerminalGoesToStandardError) {
  // An empty ZEB.ZEB is a valid config, so the run gets as far as noticing that no search term was
  // given.
  write_file("ZEB.ZEB", "");
  RunResult r = run({"liste.lst"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 0);
  // The usage text has bare LFs and UTF-8 umlauts, unlike the results, which have CR LF and code
  // page 437; it is therefore compared without crlf().
  EXPECT_NE(r.err.find("Syntax:     ZEB <suchdatei> <suchbegriff1...suchbegriff50> [-switches]\n"),
            std::string::npos);
  EXPECT_NE(r.err.find("Beispiele:"), std::string::npos);
  EXPECT_NE(r.err.find("-a Suchergebnis an Datei anh\xc3\xa4ngen"), std::string::npos);
  // Every line fits an 80-column terminal (UTF-8: count the bytes that start a character).
  std::size_t start = 0;
  for (std::size_t end; (end = r.err.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = r.err.substr(start, end - start);
    const auto columns = std::count_if(line.begin(), line.end(), [](char c) {
      // UTF-8 continuation bytes have the form 10xxxxxx and are skipped. For "ä", C3 A4, only C3
      // is counted, which gives one column.
      return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    });
    EXPECT_LE(columns, 80) << line;
  }
  EXPECT_EQ(run({}).status, 0);
}

// Alone, they are answered before any config file is read: a missing, a refused or a
// searching config changes nothing. With other arguments they are what they always were.
TEST_F(Search, HelpAndVersionAloneAreAnsweredBeforeAnyConfig) {
  write_file("ZEB.ZEB", "");
  // The reference text is taken while a valid config exists; the loop then compares the help
  // output with it under each config.
  const std::string usage = run({"liste.lst"}).err;
  // The empty string stands for no config file. The last config would start a search and create
  // out.txt, so the missing file below shows that it was not acted on.
  const std::string configs[] = {"", "editor=" + std::string(180, 'x') + "\n",
                                 "such=dos\nfoundfile=out.txt\n"};
  for (const std::string& config : configs) {
    if (config.empty())
      ::unlink(path("ZEB.ZEB").c_str());
    else
      write_file("ZEB.ZEB", config);
    for (const char* help : {"--help", "-h", "-?"}) {
      RunResult r = run({help});
      EXPECT_EQ(r.out, "") << help << " with " << config;
      // --help lists the long options after the usage.
      EXPECT_EQ(r.err.substr(0, usage.size()), usage);
      // Both sides are bools: the output is longer than the usage for "--help" and exactly the
      // usage for "-h" and "-?". The std::string makes this a comparison of text, not of pointers.
      EXPECT_EQ(r.err.size() > usage.size(), help == std::string("--help"));
      EXPECT_EQ(r.status, 0);
    }
    RunResult r = run({"--version"});
    EXPECT_EQ(r.out, "ZEB 3.1\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(file_exists("out.txt"));
  }
  // The loop leaves the searching config behind, so it is replaced before the next run.
  write_file("ZEB.ZEB", "");
  // With other arguments "-h" is an ordinary argument: here the list's name.
  RunResult r = run({"-h", "dos"});
  EXPECT_EQ(r.out, crlf("ZEB 3.1 (ZANTO QUERBAN-TOLMIXERS)\nFileliste: |-h"
                        "|\n\aFileliste nicht vorhanden bzw. fehlerhaft!\n"));
  EXPECT_EQ(r.status, 1);
}

TEST_F(Search, NewFilesWithSigns) {
  write_file("ZEB.ZEB", "neufsign=*[\nneufsign=_NEU\n");
  // "-n" needs no search term. Together with one, both must hold: "shell" finds 4DOS and NDOS, and
  // neither is new.
  EXPECT_EQ(run({"liste.lst", "-n"}).out, framed(kDoom));
  EXPECT_EQ(run({"liste.lst", "shell", "-n"}).out, "");
  write_file("ZEB.ZEB", "");
  EXPECT_EQ(run({"liste.lst", "-n"}).status, 0);  // no signs: nothing is new
}

TEST_F(Search, BeginAndEndTexts) {
  write_file("ZEB.ZEB",
             "btext=Suche nach @s in @d@\\von @P@x@\n"
             "etext=Gefunden: @# Files@\\Ende@@\n");
  RunResult r = run({"liste.lst", "ndos", "pkz"});
  EXPECT_EQ(r.out, crlf("\nSuche nach NDOS PKZ in LISTE.LST\nvon ZEB/2 3.1\n") +
                       framed(std::string(kNdos) + kPkzip) + crlf("Gefunden: 2 Files\nEnde\n\n"));
}

TEST_F(Search, OffTextsAndNolinesKeepsTexts) {
  write_file("ZEB.ZEB", "btext=Offline\nline2=off\netext=@#\nnolines\n");
  RunResult r = run({"liste.lst", "ndos"});
  // "Offline" is not printed: a value that merely begins with "off" already switches the text off.
  // "nolines" removes the frame but not the end text, which gives the "1".
  EXPECT_EQ(r.out, crlf(std::string(kNdos) + "1\n\n"));
  write_file("ZEB.ZEB", "line2=OFF\n");
  EXPECT_EQ(run({"liste.lst", "ndos"}).out, crlf(kEq + "\n" + kNdos + kEq + "\n"));
}

TEST_F(Search, Footers) {
  write_file("ZEB.ZEB",
             "cmdfooter1=Erste Zeile\ncmdfooter2=\ncmdfooter3=Dritte\n"
             "cmdfooter7=Siebte\nline3=OFF\n");
  const std::string body = framed(kNdos);
  // line3=OFF removes the closing line of the frame, so it is cut from the expected text: its
  // length plus 2 for CR LF.
  const std::string head = body.substr(0, body.size() - kEq.size() - 2);
  // The empty second footer is skipped without leaving a gap. The seventh appears only with
  // CMDFTREXTD, which also drops the empty line at the end.
  EXPECT_EQ(run({"liste.lst", "ndos"}).out, head + crlf("Erste Zeile\nDritte\n\n"));
  EXPECT_EQ(run({"liste.lst", "ndos", "-nf"}).out, head);
  // Whatever follows "-nf" is ignored.
  EXPECT_EQ(run({"liste.lst", "ndos", "-nfoo"}).out, head);

  write_file("ZEB.ZEB", "cmdfooter2=Zweite\ncmdfooter7=Siebte\nCMDFTREXTD\nline3=OFF\n");
  EXPECT_EQ(run({"liste.lst", "ndos"}).out, head + crlf("Zweite\nSiebte\n"));
}

TEST_F(Search, DownloadCounterModes) {
  write_file("ZEB.ZEB", "downloadcountersign=[]\n");
  EXPECT_EQ(run({"liste.lst", "ndos", "-l"}).out,
            crlf("NDOS.ZIP    200 02.02.95      NDOS Shell\n"));
  write_file("ZEB.ZEB", "downloadcountersign=[]\ndelete_downloadcounter\n");
  // Blanking the counter keeps the text after it in its column, six blanks after the date;
  // deleting it closes the gap to one.
  EXPECT_EQ(run({"liste.lst", "ndos", "-l"}).out, crlf("NDOS.ZIP    200 02.02.95 NDOS Shell\n"));
  // An opening sign without a closing one blanks itself and the next eight characters.
  write_file("liste.lst", "A.ZIP 1 01.01.95 [123456789abc\n");
  write_file("ZEB.ZEB", "downloadcountersign=[]\n");
  // "[12345678" turns into nine blanks, which with the blank before it makes ten; "9abc" stays.
  EXPECT_EQ(run({"liste.lst", "a", "-l"}).out, crlf("A.ZIP 1 01.01.95          9abc\n"));
}

TEST_F(Search, LineEndsAndLongLines) {
  std::string long_line = "LONG.ZIP " + std::string(441, 'x') + "\n";  // 450 characters
  write_file("liste.lst", "A.ZIP 1 eins\rzwei\n" + long_line + "B.ZIP 2 ohne Zeilenende");
  RunResult r = run({"liste.lst", "zip", "-l", "-c"});
  // The CR ends the line; the 450-character line is three lines, only the first is an entry.
  EXPECT_EQ(r.out,
            crlf("A.ZIP 1 eins\n" + long_line.substr(0, 79) + "\nB.ZIP 2 ohne Zeilenende\n"));
  // The hits are A.ZIP, LONG.ZIP and B.ZIP. The last one counts although the list ends without a
  // line end, and it is written with one.
  EXPECT_EQ(r.status, 3);
}

TEST_F(Search, EntryKeepsThirtyLines) {
  std::string list = "A.ZIP 1 kopf\n";
  std::string expected = list;
  for (int i = 1; i <= 34; ++i) {
    // The 14 leading blanks make each line a continuation of A.ZIP's entry instead of a new entry.
    std::string line =
        std::string(14, ' ') + "zeile " + std::to_string(i) + (i == 34 ? " treffer" : "") + "\n";
    list += line;
    // The head line is the first of the 30 lines kept, so 29 continuation lines follow it.
    // "treffer" stands in the 34th and is not found.
    if (i < 30) expected += line;
  }
  write_file("liste.lst", list);
  EXPECT_EQ(run({"liste.lst", "kopf", "-l", "-c"}).out, crlf(expected));
  EXPECT_EQ(run({"liste.lst", "treffer", "-l", "-c"}).status, 0);
}

TEST_F(Search, ExitStatusIsCappedAt255) {
  std::string list;
  for (int i = 0; i < 300; ++i) list += "F" + std::to_string(i) + ".ZIP 1 datei\n";
  write_file("liste.lst", list);
  // An exit status has 8 bits: without the cap, 300 hits would arrive as 300 - 256 = 44.
  EXPECT_EQ(run({"liste.lst", "datei", "-c"}).status, 255);
}

TEST_F(Search, OverlongArgumentsAreRefused) {
  // One character more than the 39 allowed.
  std::string term(40, 'a');
  RunResult r = run({"liste.lst", term, "-c"});
  EXPECT_EQ(r.out, crlf("ZEB 3.1 (ZANTO QUERBAN-TOLMIXERS)\nParameter: |" + term +
                        "|\n\aParameter zu lang (max. 39 Zeichen)!\n"));
  EXPECT_EQ(r.status, 1);
  // The status 1 means refusal here; a search for "dos" in this list would give 3.
  EXPECT_EQ(run({"liste.lst", "dos", "-c", "-d" + std::string(159, 'o')}).status, 1);
  std::vector<std::string> many = {"liste.lst", "-c"};
  // 51 terms, one more than the 50 that the usage text names.
  for (int i = 0; i < 51; ++i) many.push_back("t" + std::to_string(i));
  EXPECT_EQ(run(many).status, 1);
}

TEST_F(Search, AbsolutePathAsFirstArgument) {
  // The path begins with '/', which is also a switch character; as the first argument it is still
  // taken as the list's name.
  RunResult r = run({path("liste.lst"), "ndos", "-c"});
  EXPECT_EQ(r.out, framed(kNdos, path("liste.lst")));
}

TEST_F(Search, Utf8TermsBecomeCodePage437) {
  // The list holds "ö" and "ß" as the single bytes 94 and E1, the term as two UTF-8 bytes each, so
  // they match only after the term is converted. The literals are split because 'e' is a hex
  // digit.
  write_file("liste.lst",
             "A.ZIP 1 Gr\x94\xe1"
             "e\n");
  EXPECT_EQ(run({"liste.lst",
                 "gr\xc3\xb6\xc3\x9f"
                 "e",
                 "-c"})
                .status,
            1);
}

}  // namespace
}  // namespace zeb::test
