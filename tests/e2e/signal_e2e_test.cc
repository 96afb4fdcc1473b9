// Ctrl+C, SIGTERM and SIGHUP end a run as Esc does: what was found so far is written out with
// the abort text, and the process then ends by the signal (status 128 + N in the shell).
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "zeb_runner.h"

namespace zeb::test {
namespace {

class Signals : public ZebRun {
 protected:
  void SetUp() override {
    ZebRun::SetUp();
    // Two hits; the third head line ends the second hit's entry.
    write_file("liste.lst", "F1.ZIP 1 treffer\nF2.ZIP 1 treffer\nX.ZIP 1 nichts\n");
  }
  // What a run that is stopped after the list's lines writes: the whole run's output with the
  // abort text at its end.
  std::string aborted() {
    run({"-", "treffer", "-c", "-dganz.txt"}, path("liste.lst"));
    return read_file("ganz.txt") + crlf("Bis zum Abbruch der Suche gefundene Files: 2\n\n");
  }
};

// The list comes from a writer that fell silent after its lines: the read that waits for more
// wakes on the signal.
TEST_F(Signals, EndTheRunAsEscWhileTheListIsAwaited) {
  ASSERT_EQ(run_shell("gzip -c liste.lst > liste.gz").status, 0);
  const std::string expected = aborted();
  struct Case {
    int sig;
    const char* list;
    bool to_file;  // with -d; else the results go to standard output
  };
  for (const Case& c : {Case{SIGINT, "liste.lst", true}, Case{SIGTERM, "liste.lst", false},
                        Case{SIGHUP, "liste.lst", true}, Case{SIGTERM, "liste.gz", true}}) {
    SCOPED_TRACE(std::string(strsignal(c.sig)) + " " + c.list);
    std::remove(path("out.txt").c_str());
    std::vector<std::string> args = {"-", "treffer", "-c"};
    if (c.to_file) args.push_back("-dout.txt");
    RunResult r = run_signalled(args, read_file(c.list), c.sig);
    EXPECT_EQ(r.status, 128 + c.sig);
    EXPECT_EQ(c.to_file ? read_file("out.txt") : r.out, expected);
    EXPECT_EQ(r.err, "");
  }
}

// A list that keeps coming: the search stops between two blocks.
TEST_F(Signals, EndTheRunAsEscInTheMidstOfAList) {
  const std::string expected = aborted();
  RunResult r = run_shell(
      "{ cat liste.lst; yes 'Y.ZIP 1 nichts'; } | \"$ZEB\" - treffer -c -dout.txt & pid=$!\n"
      "until [ \"$(awk '/^rchar/ {print $2}' /proc/$pid/io 2>/dev/null)\" -gt 4000000 ] 2>/dev/null"
      " || ! kill -0 $pid 2>/dev/null; do sleep 0.05; done\n"
      "kill -TERM $pid; wait $pid; echo $?");
  EXPECT_EQ(r.out, "143\n");
  EXPECT_EQ(read_file("out.txt"), expected);
}

}  // namespace
}  // namespace zeb::test
