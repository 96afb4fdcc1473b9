// Hostile input: strange lists, configs, arguments and output channels, each with the
// answer a script can rely on.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "zeb_runner.h"

namespace zeb::test {
namespace {

class Hostile : public ZebRun {};

TEST_F(Hostile, EveryByteValueIsSearchedAndWrittenAsItStands) {
  std::string all;
  for (int b = 0; b < 256; ++b)
    if (b != '\n' && b != '\r') all += static_cast<char>(b);
  // One entry whose head line holds a NUL and whose continuation holds every other byte.
  std::string list = std::string("A.ZIP 1 vor\0nach treffer\n", 25) + std::string(14, ' ') +
                     all.substr(0, 60) + "\n" + "B.ZIP 2 " + all.substr(60) + "\n";
  write_file("liste.lst", list);
  RunResult r = run({"liste.lst", "nach", "-l", "-c", "-dout.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(read_file("out.txt"), crlf(list.substr(0, 25 + 14 + 60 + 1)));
  // Bytes beyond 0x7F are searched as they are: 0xE1 is found, its other case is not sought.
  EXPECT_EQ(run({"liste.lst", "\xe1", "-l", "-c"}).status, 1);
}

TEST_F(Hostile, HugeLineIsReadInPieces) {
  std::string line = "A.ZIP 1 kopf" + std::string(50 * 1024 * 1024, 'x') + " schwanz\n";
  write_file("liste.lst", line + "B.ZIP 2 kopf\n");
  RunResult head = run({"liste.lst", "kopf", "-l", "-c"});
  EXPECT_EQ(head.out, crlf(line.substr(0, 79) + "\nB.ZIP 2 kopf\n"));
  EXPECT_EQ(head.status, 2);
  // The tail of the line is a piece of its own, an other line: nothing to find there.
  EXPECT_EQ(run({"liste.lst", "schwanz", "-c"}).status, 0);
}

TEST_F(Hostile, HundredThousandAreasAreListed) {
  std::string list;
  for (int i = 0; i < 100000; ++i) list += "AREA " + std::to_string(i) + "\n";
  write_file("liste.lst", list);
  RunResult r = run({"liste.lst", "-#a", "-#=AREA", "-c"});
  EXPECT_EQ(r.status, 0);
  // Every area but the last, unframed because the switch follows the list directly.
  std::string expected;
  for (int i = 0; i < 99999; ++i) expected += "AREA " + std::to_string(i) + "\n";
  EXPECT_EQ(r.out, crlf(expected));
}

TEST_F(Hostile, EntryOfTenThousandLinesKeepsThirty) {
  std::string list = "A.ZIP 1 kopf\n";
  for (int i = 0; i < 10000; ++i)
    list += std::string(14, ' ') + "zeile " + std::to_string(i) + "\n";
  write_file("liste.lst", list);
  RunResult r = run({"liste.lst", "kopf", "-l", "-c"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, crlf(list.substr(0, list.find("zeile 28\n") + 9)));  // head and 29 more
  EXPECT_EQ(run({"liste.lst", "zeile_5000", "-c"}).status, 0);
}

TEST_F(Hostile, ConfigWithThousandsOfListLinesAndLongLines) {
  std::string config;
  for (int i = 0; i < 5000; ++i) config += "such=t" + std::to_string(i) + "\n";
  write_file("ZEB.ZEB", config);
  write_file("liste.lst", "A.ZIP 1 t1\n");
  RunResult many = run({"liste.lst", "x"});
  EXPECT_EQ(many.status, 1);
  EXPECT_NE(many.out.find("Zu viele Parameter (max. 99)!"), std::string::npos);

  write_file("ZEB.ZEB", "btext=" + std::string(10000, 'b') + "\nnolines\n");
  RunResult long_line = run({"liste.lst", "t1"});
  EXPECT_EQ(long_line.out, crlf("\n" + std::string(79, 'b') + "\nA.ZIP 1 t1\n"));
  EXPECT_EQ(long_line.status, 1);
}

TEST_F(Hostile, ArgumentsOverEveryCapacityAreRefused) {
  write_file("liste.lst", "A.ZIP 1 x\n");
  std::vector<std::vector<std::string>> cases = {
      {"liste.lst", std::string(201, 'a'), "-c"},  // longer than any argument field
      {"liste.lst", "x", "-c" + std::string(16, 'k')},
      {"liste.lst", "x", "-c", "-i" + std::string(40, 'i')},
      {"liste.lst", "x", "-c", "-#=" + std::string(40, 'a')},
      {std::string(159, 'l'), "x", "-c"},
  };
  std::vector<std::string> hundred = {"liste.lst", "-c"};
  for (int i = 0; i < 98; ++i) hundred.push_back("-l");
  cases.push_back(hundred);
  for (const auto& args : cases) {
    RunResult r = run(args);
    EXPECT_EQ(r.status, 1) << args[1];
    EXPECT_NE(r.out.find("ZEB 3.1 (ZANTO QUERBAN-TOLMIXERS)\r\nParameter: |"), std::string::npos);
  }
}

TEST_F(Hostile, PathsInMissingDirectories) {
  write_file("liste.lst", "A.ZIP 1 x\n");
  EXPECT_EQ(run({"fehlt/liste.lst", "x", "-c", "-dneu.txt"}).status, 1);
  EXPECT_FALSE(file_exists("neu.txt"));  // nothing is created when the list cannot be read
  RunResult r = run({"liste.lst", "x", "-c", "-dfehlt/out.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("Ausgabedatei: fehlt/out.txt"), std::string::npos);
}

TEST_F(Hostile, ListFromAPipe) {
  write_file("liste.lst", "A.ZIP 1 x\nB.ZIP 2 y\n");
  RunResult r = run_shell("\"$ZEB\" <(cat liste.lst) y -c -l");
  EXPECT_EQ(r.out, crlf("B.ZIP 2 y\n"));
  EXPECT_EQ(r.status, 1);
}

TEST_F(Hostile, WriteErrorsAreFailures) {
  write_file("liste.lst", "A.ZIP 1 x\n");
  RunResult file = run({"liste.lst", "x", "-c", "-d/dev/full"});
  EXPECT_EQ(file.status, 1);
  EXPECT_NE(file.out.find("Fehler beim Schreiben der Ausgabedatei!"), std::string::npos);

  RunResult full = run_shell("\"$ZEB\" liste.lst x -c > /dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("Fehler beim Schreiben der Standardausgabe"), std::string::npos);

  RunResult closed = run_shell("\"$ZEB\" liste.lst x -c >&-");
  EXPECT_EQ(closed.status, 1);
}

// A reader that goes away ends the run at once and quietly, as Esc would, with status 1 (also
// with -@).
TEST_F(Hostile, ReaderThatGoesAwayEndsTheRunQuietly) {
  std::string list;
  for (int i = 0; i < 200000; ++i) list += "F" + std::to_string(i) + ".ZIP 1 treffer\n";
  write_file("liste.lst", list);
  for (const char* force : {"", " -@"}) {
    RunResult r = run_shell(std::string("\"$ZEB\" liste.lst treffer -c") + force +
                            " | head -1; echo \"${PIPESTATUS[0]}\" >&2");
    EXPECT_EQ(r.out, std::string(79, '=') + "\r\n") << force;
    EXPECT_EQ(r.err, "1\n") << force;
  }
}

// In a directory no list after the closed pipe is searched; the output file holds what was
// found, finished with the summary of a stopped run.
TEST_F(Hostile, ClosedPipeStopsADirectoryRunAsEscDoes) {
  write_file("ZEB.ZEB", "screenoutput\r\nfoundfile=found.txt\r\n");
  ASSERT_EQ(run_shell("mkdir tree && for i in $(seq 100 199); do "
                      "seq -f 'F%g.ZIP 1 treffer' 3000 >tree/l$i.lst; done")
                .status,
            0);
  RunResult r = run_shell(
      "\"$ZEB\" tree treffer | head -c 100 >/dev/null; "
      "echo \"${PIPESTATUS[0]}\" >&2");
  EXPECT_EQ(r.err, "1\n");
  const std::string found = read_file("found.txt");
  EXPECT_NE(found.find("Datei: tree/l100.lst"), std::string::npos);
  EXPECT_EQ(found.find("Datei: tree/l199.lst"), std::string::npos);
  EXPECT_NE(found.find("Bis zum Abbruch der Suche gefundene Files: "), std::string::npos);
}

}  // namespace
}  // namespace zeb::test
