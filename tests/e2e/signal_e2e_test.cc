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

// A FIFO that no writer has opened: the run waits for one where the signal reaches it, ends
// within a second by the signal and writes nothing, as a run that found nothing.
TEST_F(Signals, EndTheRunWhileAFifoWaitsForItsWriter) {
  ASSERT_EQ(run_shell("mkfifo liste.fifo").status, 0);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    // With job control the run keeps SIGINT (a shell's background command ignores it without).
    // The signal goes once the run holds the FIFO open, waiting in it.
    RunResult r = run_shell(
        "set -m; \"$ZEB\" liste.fifo treffer -c > out.txt 2> err.txt & pid=$!\n"
        "for i in $(seq 100); do ls -l /proc/$pid/fd 2>/dev/null | grep -q liste.fifo && break;"
        " sleep 0.05; done\n"
        "sleep 0.1; start=$(date +%s%N); kill -" +
        std::to_string(sig) +
        " $pid\n"
        "for i in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.01; done\n"
        "taken=$(( ($(date +%s%N) - start) / 1000000 )); kill -KILL $pid 2>/dev/null\n"
        "wait $pid; echo \"$? $taken\"");
    int status = -1, taken_ms = -1;
    ASSERT_EQ(std::sscanf(r.out.c_str(), "%d %d", &status, &taken_ms), 2) << r.out;
    EXPECT_EQ(status, 128 + sig);
    EXPECT_LT(taken_ms, 1000);
    EXPECT_EQ(read_file("out.txt"), "");
    EXPECT_EQ(read_file("err.txt"), "");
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
