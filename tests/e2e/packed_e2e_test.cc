// End-to-end: packed lists and standard input. The lists are packed at test time with the
// packers Debian has; each must give exactly what the plain list gives.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "zeb_runner.h"

namespace zeb::test {
namespace {

// Packs lists with the command line tools present on the machine, runs the program on the result
// and compares standard output and exit status with exact expectations. The fixture puts one real
// list, liste.lst, into the run's directory; good packings are checked against what a run on that
// plain file prints, so the file has to survive every packing command. Damaged, encrypted or
// unsupported input must end in a German report after the hits found before the fault. The exit
// status is the number of hits on success and 1 after a fault, so a status of 1 needs the output
// beside it to tell the two apart. Packers that are missing are left out rather than failed.
const std::string kTitle = "ZEB 3.1 (ZANTO QUERBAN-TOLMIXERS)\r\n";

class Packed : public ZebRun {
 protected:
  // Copies the real list into the run's directory under the short name the packing commands use. A
  // fatal failure here keeps the test body from running.
  void SetUp() override {
    ZebRun::SetUp();
    std::ifstream real(
        std::string(ZEB_SOURCE_DIR) + "/tests/data/filelists/night-flight-master.lst",
        std::ios::binary);
    std::stringstream bytes;
    bytes << real.rdbuf();
    // A source file that cannot be opened leaves the stream empty, so this check catches a missing
    // list as well as a changed one. The cuts at 3000, 8192 and 9000 bytes further down also count
    // on a list of this size.
    ASSERT_EQ(bytes.str().size(), 13880u);
    write_file("liste.lst", bytes.str());
  }

  // What a search for "crossword" writes for the list as named, the plain list's results.
  std::string expected(const std::string& name) {
    // The plain list is searched anew on each call, so liste.lst must still exist unpacked; hence
    // gzip -k and the like in the commands.
    std::string out = run({"liste.lst", "crossword", "-c"}).out;
    const std::string plain_name = "Datei: liste.lst";
    // Only the name in the "Datei:" line may differ between the plain and the packed run. Were
    // that line absent, find would give npos and replace would throw, ending the test with an
    // exception instead of comparing wrong text.
    out.replace(out.find(plain_name), plain_name.size(), "Datei: " + name);
    return out;
  }

  // Asks the shell whether it can resolve the name; the status is 0 when it can. Builtins such as
  // printf count as well, and the path that command -v prints is discarded.
  static bool have(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
  }
};

// One way to pack liste.lst: the file that results, the tool looked up with have(), and the shell
// command that makes the file. The tool is the one that may be missing, so a tar piped through
// zstd names zstd.
struct PackCase {
  std::string name;
  std::string tool;
  std::string command;
};

// Packs liste.lst in each form and expects the plain list's output under the packed file's own
// name, not the name of the member inside. Status 4 is the number of "crossword" hits.
TEST_F(Packed, EveryPackingGivesThePlainListsResults) {
  // Left for the shell to resolve at run time: 7zz if it is there, otherwise 7z.
  const std::string seven = "$(command -v 7zz || command -v 7z)";
  const PackCase cases[] = {
      {"liste.lst.gz", "gzip", "gzip -k liste.lst"},
      {"liste.lst.bz2", "bzip2", "bzip2 -k liste.lst"},
      {"liste.lst.xz", "xz", "xz -k liste.lst"},
      {"liste.lst.lzma", "xz", "xz --format=lzma -k liste.lst"},
      {"liste.lst.zst", "zstd", "zstd -q liste.lst"},
      // A parallel packer writes a skippable frame before each zstd frame.
      {"liste.lst.pzst", "pzstd", "pzstd -q -p 2 liste.lst -o liste.lst.pzst"},
      {"liste.lst.lz4", "lz4", "lz4 -q liste.lst liste.lst.lz4"},
      {"liste.lst.Z", "compress", "compress -c liste.lst > liste.lst.Z"},
      {"liste.zip", "zip", "zip -q liste.zip liste.lst"},
      {"liste.7z", "7zz", seven + " a -bd liste.7z liste.lst"},
      {"liste.tar", "tar", "tar cf liste.tar liste.lst"},
      {"liste.tar.gz", "gzip", "tar czf liste.tar.gz liste.lst"},
      {"liste.tar.xz", "xz", "tar cJf liste.tar.xz liste.lst"},
      {"liste.tar.bz2", "bzip2", "tar cjf liste.tar.bz2 liste.lst"},
      {"liste.tar.zst", "zstd", "tar cf - liste.lst | zstd -q > liste.tar.zst"},
      {"liste.cab", "gcab", "gcab -c liste.cab liste.lst"},
  };
  std::vector<std::string> missing;
  for (const auto& c : cases) {
    // Cases that name 7zz are also run where just 7z is installed, matching the fallback in the
    // command.
    if (!have(c.tool) && !(c.tool == "7zz" && have("7z"))) {
      missing.push_back(c.tool);
      continue;
    }
    // The braces make the redirection cover the whole command, pipelines included; a command's own
    // "> file" inside them still takes effect.
    ASSERT_EQ(run_shell("{ " + c.command + "; } >/dev/null").status, 0) << c.command;
    RunResult r = run({c.name, "crossword", "-c"});
    EXPECT_EQ(r.out, expected(c.name)) << c.name;
    EXPECT_EQ(r.status, 4) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
  }
  // Skipping comes after the loop, so every installed packer has been checked by then and the skip
  // just names the ones left out.
  if (!missing.empty())
    GTEST_SKIP() << "packers not installed: " << testing::PrintToString(missing);
}

// The three members end in three ways: no line end, a lone CR, and CR LF. Joined byte by byte, the
// first two entries would share a line; the expected output has each on its own line, ended by CR
// LF, with no empty line for the lone CR.
TEST_F(Packed, MembersOfAnArchiveNeverRunTogether) {
  write_file("a.lst", "A.ZIP 1 01.01.95 erste Liste");
  write_file("b.lst", "B.ZIP 2 01.01.95 zweite Liste\r");
  write_file("c.lst", "C.ZIP 3 01.01.95 dritte Liste\r\n");
  ASSERT_EQ(run_shell("zip -q zwei.zip a.lst b.lst c.lst").status, 0);
  RunResult r = run({"zwei.zip", "liste", "-c", "-l"});
  EXPECT_EQ(r.out, crlf("A.ZIP 1 01.01.95 erste Liste\nB.ZIP 2 01.01.95 zweite Liste\n"
                        "C.ZIP 3 01.01.95 dritte Liste\n"));
  EXPECT_EQ(r.status, 3);
}

// The list arrives once as a redirected file, plain and packed, and once through a real pipe,
// which cannot be rewound after the first bytes are looked at to tell the format. The list's name
// in the output is then "-".
TEST_F(Packed, StandardInputPlainAndPacked) {
  ASSERT_EQ(run_shell("gzip -k liste.lst").status, 0);
  for (const char* file : {"liste.lst", "liste.lst.gz"}) {
    RunResult r = run({"-", "crossword", "-c"}, path(file));
    EXPECT_EQ(r.out, expected("-")) << file;
    EXPECT_EQ(r.status, 4) << file;
  }
  RunResult piped = run_shell("gzip -c liste.lst | \"$ZEB\" - crossword -c");
  EXPECT_EQ(piped.out, expected("-"));
}

// The hits unpacked before the cut must be printed first and the report must come last. The status
// is 1 although thousands of entries match: a fault outranks the count.
TEST_F(Packed, CutOffStreamKeepsWhatWasFoundThenReports) {
  std::string list;
  for (int i = 0; i < 20000; ++i) list += "F" + std::to_string(i) + ".ZIP 1 01.01.95 treffer\r\n";
  write_file("gross.lst", list);
  ASSERT_EQ(run_shell("gzip -c gross.lst | head -c 30000 > cut.gz").status, 0);
  RunResult r = run({"cut.gz", "treffer", "-c", "-l"});
  const std::string report = kTitle +
                             "Fileliste: |cut.gz|\r\n\aFehler beim Entpacken der Fileliste!\r\n" +
                             "abgeschnitten nach Byte 30000\r\n";
  // Guards the subtraction below: with output shorter than the report it would wrap around and
  // substr would throw.
  ASSERT_GT(r.out.size(), report.size());
  // 33 characters are the first line, 25 of text and 2 of line end, and the 6 of "F1.ZIP", which
  // shows that the second entry follows directly.
  EXPECT_EQ(r.out.substr(0, 33), "F0.ZIP 1 01.01.95 treffer\r\nF1.ZIP");
  EXPECT_EQ(r.out.substr(r.out.size() - report.size()), report);
  EXPECT_EQ(r.status, 1);
}

// A gzip'd list is checked at the end of each member: a damaged CRC or length is reported,
// never read as a good list. Members follow one another; zeros after the last one (block
// padding) are left alone.
TEST_F(Packed, GzipChecksEveryMember) {
  write_file("a.lst", "A.ZIP 1 01.01.95 erste treffer\r\nA2.ZIP 1 01.01.95 noch eine\r\n");
  write_file("b.lst", "B.ZIP 2 01.01.95 zweite treffer\r\n");
  ASSERT_EQ(run_shell("gzip -nk a.lst b.lst").status, 0);
  const std::string a = read_file("a.lst.gz");
  write_file("zwei.gz", a + read_file("b.lst.gz"));
  write_file("nullen.gz", a + std::string(512, '\0'));
  std::string crc = a, length = a;
  // A gzip member ends with four bytes of CRC and then four bytes of length, so size - 8 is the
  // first CRC byte and size - 4 the first length byte. Flipping one bit leaves the packed data
  // itself intact, so the hit is still found before the check fails.
  crc[crc.size() - 8] ^= 0x01;
  length[length.size() - 4] ^= 0x01;
  write_file("crc.gz", crc);
  write_file("laenge.gz", length);

  RunResult two = run({"zwei.gz", "treffer", "-c", "-l"});
  EXPECT_EQ(two.out, crlf("A.ZIP 1 01.01.95 erste treffer\nB.ZIP 2 01.01.95 zweite treffer\n"));
  EXPECT_EQ(two.status, 2);
  RunResult zeros = run({"nullen.gz", "treffer", "-c", "-l"});
  EXPECT_EQ(zeros.out, crlf("A.ZIP 1 01.01.95 erste treffer\n"));
  EXPECT_EQ(zeros.err, "");
  // The report names the check that failed and the byte after it, where unpacking stopped.
  const std::string at_crc = std::to_string(a.size() - 4), at_length = std::to_string(a.size());
  for (const auto& [name, reason] : {std::pair{"crc.gz",
                                               "besch\x84"
                                               "digt bei Byte " +
                                                   at_crc + " (incorrect data check)"},
                                     std::pair{"laenge.gz",
                                               "besch\x84"
                                               "digt bei Byte " +
                                                   at_length + " (incorrect length check)"}}) {
    RunResult r = run({name, "treffer", "-c", "-l"});
    EXPECT_EQ(r.out, "A.ZIP 1 01.01.95 erste treffer\r\n" + kTitle + "Fileliste: |" + name +
                         "|\r\n\aFehler beim Entpacken der Fileliste!\r\n" + reason + "\r\n")
        << name;
    EXPECT_EQ(r.status, 1) << name;
  }
}

// Three inputs that cannot be searched: an ARJ archive, a 7z archive on standard input and an
// encrypted zip. Each must give its own report and status 1, since empty output with status 0
// would look like a search without hits.
TEST_F(Packed, FaultsAreReportedNeverReadAsNothingFound) {
  // The explicit length 4 keeps the NUL at the end of the literal, which construction from a plain
  // C string would drop.
  write_file("alt.arj", std::string("\x60\xEA\x2A\x00", 4) + std::string(60, 'x'));
  RunResult arj = run({"alt.arj", "dos", "-c"});
  EXPECT_EQ(arj.out,
            kTitle + "Fileliste: |alt.arj|\r\n\aARJ-Archive k\x94nnen nicht gelesen werden!\r\n");
  EXPECT_EQ(arj.status, 1);

  if (have("7zz") || have("7z")) {
    ASSERT_EQ(
        run_shell("$(command -v 7zz || command -v 7z) a -bd l.7z liste.lst >/dev/null").status, 0);
    // Standard input is a redirected regular file here, not a pipe, and the 7z archive is refused
    // all the same.
    RunResult seven = run_shell("\"$ZEB\" - dos -c < l.7z");
    EXPECT_EQ(seven.out, kTitle +
                             "Fileliste: |-|\r\n\a7z-Archive k\x94nnen nur direkt aus einer "
                             "Datei gelesen werden!\r\n");
    EXPECT_EQ(seven.status, 1);
  }

  ASSERT_EQ(run_shell("zip -q -P geheim geheim.zip liste.lst").status, 0);
  RunResult secret = run({"geheim.zip", "crossword", "-c"});
  EXPECT_EQ(secret.out, kTitle +
                            "Fileliste: |geheim.zip|\r\n\aFehler beim Entpacken der Fileliste!\r\n"
                            "\"liste.lst\" verschl\x81sselt (ohne Kennwort nicht lesbar)\r\n");
  EXPECT_EQ(secret.status, 1);
}

// The same packer is tried on a named file in the table of packings; here its output comes through
// standard input, where the frame before the data must be passed over too.
TEST_F(Packed, StandardInputWithASkippableFrameFirst) {
  if (!have("pzstd")) GTEST_SKIP() << "pzstd not installed";
  ASSERT_EQ(run_shell("pzstd -q liste.lst -o liste.lst.zst").status, 0);
  RunResult r = run({"-", "crossword", "-c"}, path("liste.lst.zst"));
  EXPECT_EQ(r.out, expected("-"));
  EXPECT_EQ(r.status, 4);
}

// What each packer makes of an empty list, or of several lists one after the other.
struct StreamPacker {
  std::string tool;
  std::string pack;  // packs the file named last to standard output
};

const StreamPacker kStreamPackers[] = {
    {"gzip", "gzip -nc"},          {"bzip2", "bzip2 -c"}, {"xz", "xz -c"},
    {"xz", "xz --format=lzma -c"}, {"zstd", "zstd -qc"},  {"lz4", "lz4 -qc"},
    {"compress", "compress -c"},
};

// An empty list still packs to a stream with some framing. Unpacking to nothing must count as an
// empty list with status 0, not as damage, and print what the plain empty list prints.
TEST_F(Packed, EmptyListPackedIsEmpty) {
  write_file("leer.lst", "");
  const RunResult plain = run({"leer.lst", "treffer", "-c", "-l"});
  for (const StreamPacker& p : kStreamPackers) {
    if (!have(p.tool)) continue;
    ASSERT_EQ(run_shell(p.pack + " leer.lst > leer.pack").status, 0) << p.pack;
    RunResult r = run({"leer.pack", "treffer", "-c", "-l"});
    EXPECT_EQ(r.out, plain.out) << p.pack;
    EXPECT_EQ(r.status, 0) << p.pack;
  }
}

// Streams of one packer one after the other are all read; zeros after the last are padding;
// anything else after one is damage, reported after what was found before it.
TEST_F(Packed, WhatFollowsAStreamIsReadOnOrReported) {
  write_file("a.lst", "A.ZIP 1 01.01.95 erste treffer\r\nA2.ZIP 1 01.01.95 noch eine\r\n");
  write_file("b.lst", "B.ZIP 2 01.01.95 zweite treffer\r\n");
  for (const StreamPacker& p : kStreamPackers) {
    // compress marks no end: what follows its data is read as more of it.
    if (!have(p.tool) || p.tool == "compress") continue;
    ASSERT_EQ(run_shell(p.pack + " a.lst > a.pack && " + p.pack + " b.lst > b.pack").status, 0);
    const std::string a = read_file("a.pack"), b = read_file("b.pack");
    write_file("zwei.pack", a + b);
    write_file("nullen.pack", a + std::string(4096, '\0'));
    write_file("dazwischen.pack", a + "Müll\n" + b);
    write_file("danach.pack", a + "\x01");
    RunResult two = run({"zwei.pack", "treffer", "-c", "-l"});
    EXPECT_EQ(two.out, crlf("A.ZIP 1 01.01.95 erste treffer\nB.ZIP 2 01.01.95 zweite treffer\n"))
        << p.pack;
    RunResult zeros = run({"nullen.pack", "treffer", "-c", "-l"});
    EXPECT_EQ(zeros.out, crlf("A.ZIP 1 01.01.95 erste treffer\n")) << p.pack;
    for (const char* name : {"dazwischen.pack", "danach.pack"}) {
      RunResult r = run({name, "treffer", "-c", "-l"});
      EXPECT_EQ(r.out, "A.ZIP 1 01.01.95 erste treffer\r\n" + kTitle + "Fileliste: |" + name +
                           "|\r\n\aFehler beim Entpacken der Fileliste!\r\nbesch\x84"
                           "digt bei Byte " +
                           std::to_string(a.size()) +
                           " (fremde Daten nach dem Ende der gepackten Daten)\r\n")
          << p.pack << " " << name;
      EXPECT_EQ(r.status, 1) << p.pack << " " << name;
    }
  }
}

// A list damaged after a whole line: the entry open there is decided as at the end of a list,
// so a hit in it is not lost; an entry whose line the damage cut is left undecided.
TEST_F(Packed, EntryWholeBeforeTheDamageIsDecided) {
  const std::string a = "A.ZIP 1 01.01.95 erste treffer\r\n";
  const std::string b = "B.ZIP 2 01.01.95 letzte treffer\r\n              weiter\r\n";
  write_file("ganz.lst", a + b);
  // 31 characters are exactly "B.ZIP 2 01.01.95 letzte treffer" without its CR LF. The search word
  // is there in full, yet the entry must not be printed, because nothing shows that the line ended
  // there.
  write_file("halb.lst", a + b.substr(0, 31));
  ASSERT_EQ(run_shell("gzip -nk ganz.lst halb.lst").status, 0);
  const std::string whole = read_file("ganz.lst.gz"), half = read_file("halb.lst.gz");
  write_file("ganz.gz", whole + "\x01");
  write_file("halb.gz", half + "\x01");
  const std::string after = " (fremde Daten nach dem Ende der gepackten Daten)";
  struct Case {
    std::string name, found, reason;
  };
  std::vector<Case> cases = {
      {"ganz.gz", a + b,
       "besch\x84"
       "digt bei Byte " +
           std::to_string(whole.size()) + after},
      {"halb.gz", a,
       "besch\x84"
       "digt bei Byte " +
           std::to_string(half.size()) + after},
  };
  if (have("xz")) {
    // Cut before the stream's last 12 bytes (its footer): every line is unpacked.
    ASSERT_EQ(run_shell("xz -c ganz.lst | head -c -12 > ganz.xz").status, 0);
    // The byte number in the report is the size of the shortened file, so it is read back after
    // the cut instead of being written as a constant.
    cases.push_back({"ganz.xz", a + b,
                     "abgeschnitten nach Byte " + std::to_string(read_file("ganz.xz").size())});
  }
  for (const Case& c : cases) {
    RunResult r = run({c.name, "treffer", "-c", "-l"});
    EXPECT_EQ(r.out, c.found + kTitle + "Fileliste: |" + c.name +
                         "|\r\n\aFehler beim Entpacken der Fileliste!\r\n" + c.reason + "\r\n")
        << c.name;
    EXPECT_EQ(r.status, 1) << c.name;
  }
}

// The report's second line names the cause; a read error gives the system's own words.
TEST_F(Packed, ReportsNameTheCause) {
  // The text SIZE in a report stands for the archive's full length, which depends on the installed
  // 7-Zip and is filled in once the archive exists.
  struct ReportCase {
    std::string tool;
    std::string make;  // makes the list "l"
    std::string report;
  };
  const std::string seven = "$(command -v 7zz || command -v 7z)";
  const std::string unpacking = "\aFehler beim Entpacken der Fileliste!\r\n";
  // The cuts need archives longer than the cut: -mx0 and -0 store the 13880 bytes unpacked, so
  // 9000 bytes end inside the data, and -v8k makes a first volume of 8 * 1024 = 8192 bytes. The
  // printf line writes 4 + 11 + 2 = 17 bytes, too few for a ZIP file header. The link to
  // /proc/self/mem can be opened, but reading it at offset 0 fails with an I/O error.
  const ReportCase cases[] = {
      {"7zz", seven + " a -bd -mx0 l.7z liste.lst && head -c 9000 l.7z > l",
       unpacking + "abgeschnitten nach Byte 9000 (das 7z-Archiv ist SIZE Bytes lang; ein Teil "
                   "eines mehrteiligen Archivs?)\r\n"},
      {"7zz", seven + " a -bd -mx0 -v8k v.7z liste.lst && cp v.7z.001 l",
       unpacking + "abgeschnitten nach Byte 8192 (das 7z-Archiv ist SIZE Bytes lang; ein Teil "
                   "eines mehrteiligen Archivs?)\r\n"},
      {"zip", "zip -q -0 l.zip liste.lst && head -c 9000 l.zip > l",
       unpacking + "\"liste.lst\" abgeschnitten (Truncated ZIP file data)\r\n"},
      // Members packed with LZMA and xz, cut in their data.
      {"7zz",
       "rm -f l.zip && " + seven +
           " a -bd -tzip -mm=LZMA l.zip liste.lst && head -c 3000 l.zip > l",
       unpacking + "\"liste.lst\" abgeschnitten\r\n"},
      {"7zz",
       "rm -f l.zip && " + seven + " a -bd -tzip -mm=XZ l.zip liste.lst && head -c 3000 l.zip > l",
       unpacking + "\"liste.lst\" abgeschnitten\r\n"},
      {"printf", "printf 'PK\\003\\004 PKZIP-Text\\r\\n' > l",
       unpacking + "abgeschnitten nach Byte 17 (Truncated ZIP file header)\r\n"},
      {"ln", "ln -s /proc/self/mem l",
       "\aFehler beim Lesen der Fileliste!\r\nInput/output error\r\n"},
  };
  // Taken by value because the report is altered below.
  for (ReportCase c : cases) {
    if (!have(c.tool) && !(c.tool == "7zz" && have("7z"))) continue;
    // Archives and volumes of the case before must go first: the size below is summed over every
    // *.7z* file, and 7-Zip's "a" would add to an archive that already exists. For that reason the
    // cases that make l.zip with 7-Zip remove it themselves.
    ASSERT_EQ(run_shell("rm -f l *.7z* && { " + c.make + "; } >/dev/null").status, 0) << c.make;
    if (const auto at = c.report.find("SIZE"); at != std::string::npos) {
      // Adding up all volumes gives the length of the undivided archive, which is what the report
      // must state even though the program is given just the first part.
      const std::string whole = run_shell("cat *.7z* | wc -c").out;
      c.report.replace(at, 4, whole.substr(0, whole.find('\n')));
    }
    // The word occurs nowhere in the list, so the output is the report alone, even where part of
    // the list was unpacked.
    RunResult r = run({"l", "nirgends", "-c"});
    EXPECT_EQ(r.out, kTitle + "Fileliste: |l|\r\n" + c.report) << c.make;
    EXPECT_EQ(r.status, 1) << c.make;
  }
}

// The list starts with "PK" as a ZIP archive does, but is ordinary text. Status 1 means one hit
// here: the output is the entry itself, without a report.
TEST_F(Packed, TextThatBeginsLikeASignatureIsAPlainList) {
  write_file("pk.lst", "PKZ204G.EXE 202k 01.02.93 PKZIP 2.04g\r\n");
  RunResult r = run({"pk.lst", "pkzip", "-c", "-l"});
  EXPECT_EQ(r.out, "PKZ204G.EXE 202k 01.02.93 PKZIP 2.04g\r\n");
  EXPECT_EQ(r.status, 1);
}

}  // namespace
}  // namespace zeb::test
