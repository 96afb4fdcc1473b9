// A large list searched on every core: byte for byte what one core writes, in every output
// form; stopped on the way, the entries written are the ones counted.
#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "zeb_runner.h"

namespace zeb::test {
namespace {

class Threads : public ZebRun {
 protected:
  // A list of some 10 MB: entries with continuation lines under area headings, every tenth
  // area kept out by the mode that excludes "Spiele", the last line without its line end.
  void write_large_list() {
    std::string list;
    list.reserve(11 << 20);
    for (int i = 0; list.size() < (10u << 20); ++i) {
      if (i % 97 == 0) list += i % 970 == 0 ? "AREA Spiele " : "AREA Utilities ";
      list += "F" + std::to_string(i) + ".ZIP  " + std::to_string(i % 5000) + " 01.01.95 [" +
              std::to_string(i % 80) + "] Datei f\x81r " + (i % 3 == 0 ? "DOS" : "Windows") +
              (i % 11 == 0 ? " \xcd\xcd\x84" : "") + "\r\n";
      if (i % 4 == 0) list += "              mit dos Fortsetzung " + std::to_string(i) + "\r\n";
      if (i % 7 == 0) list += "\r\n";
    }
    list += "LAST.ZIP 1 dos";
    write_file("gross.lst", list);
  }

  // A mode (its config, none where empty: -c; its arguments) on the large list with threads
  // (every core where empty) writes what it writes on one core: standard output, standard
  // error (but for the seconds of --stats), the status and the output file.
  void expect_as_on_one(const std::string& config, std::vector<std::string> args,
                        const std::string& threads) {
    write_file("ZEB.ZEB", config);
    args.insert(args.begin(), "gross.lst");
    if (config.empty()) args.push_back("-c");
    SCOPED_TRACE(config.substr(0, config.find('\n')) + " " + args[1] + " " + args.back());
    std::filesystem::remove(path("out.txt"));
    args.push_back("--threads=1");
    const RunResult one = run(args);
    const std::string one_file = file_exists("out.txt") ? read_file("out.txt") : "";
    std::filesystem::remove(path("out.txt"));
    args.pop_back();
    if (!threads.empty()) args.push_back(threads);
    const RunResult every = run(args);
    const std::regex seconds(", [0-9.]+ Sekunden");
    // Megabytes each: compared whole, not shown (a diff of them would take gigabytes).
    EXPECT_TRUE(every.out == one.out) << every.out.size() << " bytes against " << one.out.size();
    EXPECT_EQ(std::regex_replace(every.err, seconds, ""), std::regex_replace(one.err, seconds, ""));
    EXPECT_EQ(every.status, one.status);
    const std::string every_file = file_exists("out.txt") ? read_file("out.txt") : "";
    EXPECT_TRUE(every_file == one_file)
        << every_file.size() << " bytes against " << one_file.size();
  }
};

TEST_F(Threads, LargeListOnTwoCoresAsOnOne) {
  write_large_list();
  // The config each mode runs with, and its arguments.
  const std::vector<std::pair<std::string, std::vector<std::string>>> modes = {
      {"", {"dos"}},
      {"", {"dos", "-#=AREA", "-#espiele", "-#n", "--json"}},
      {"", {"windows", "-f", "--count"}},
      {"", {"dos", "--color=always", "--utf8"}},
      {"", {"dos", "-#=AREA", "-#e*", "-#iutil", "-dout.txt"}},
      {"", {"dos", "--utf8"}},
      {"translate_nonascii\n", {"dos"}},
      {"translate_nonascii\ntranslate_umlaute\nkill_downloadcounter\ndownloadcountersign=[]\n",
       {"dos"}},
      {"kill_downloadcounter\ndelete_downloadcounter\ndownloadcountersign=[]\n", {"windows"}},
      {"screenoutput\ntranslate_nonascii\n", {"dos", "-dout.txt"}},
      {"screenoutput\n", {"dos", "-dout.txt", "--utf8"}},
  };
  for (const auto& [config, args] : modes) expect_as_on_one(config, args, "--threads=2");
}

// More threads asked for than there are cores: every core searches, whatever the machine, and
// the status is the found count (a script made on a large machine runs on a small one).
TEST_F(Threads, MoreThreadsThanCoresSearchOnEveryCore) {
  write_large_list();
  const RunResult one = run({"gross.lst", "dos", "-c", "--threads=1"});
  ASSERT_EQ(one.status, 255);
  for (const char* cpus : {"0", "0,1"}) {
    const RunResult many = run_shell(std::string("taskset -c ") + cpus +
                                     " \"$ZEB\" gross.lst dos -c --threads=64 >many.out; echo $?");
    EXPECT_EQ(many.out, "255\n") << cpus;
    EXPECT_TRUE(read_file("many.out") == one.out) << cpus;
  }
}

// The counts by list and of the run with the results in an output file (and on the screen
// as well): made ahead on every core, each entry is counted as one core counts it.
TEST_F(Threads, CountsWithAnOutputFileOnEveryCoreAsOnOne) {
  write_large_list();
  const std::vector<std::pair<std::string, std::vector<std::string>>> modes = {
      {"", {"dos", "-dout.txt", "--count"}},
      {"", {"dos", "-dout.txt", "--files-with-matches"}},
      {"", {"dos", "-dout.txt", "--stats"}},
      {"screenoutput\n", {"windows", "-dout.txt", "--count"}},
      {"screenoutput\n", {"windows", "-dout.txt", "--files-with-matches", "--null"}},
      {"screenoutput\n", {"windows", "-dout.txt", "--stats"}},
  };
  for (const auto& [config, args] : modes) expect_as_on_one(config, args, "");
}

// SIGTERM while the results of a large list are written: what was written is what the abort
// text counts, the entries in the list's order.
TEST_F(Threads, SignalOnTheWayWritesWhatItCounts) {
  std::string list;
  for (int i = 0; i < 600000; ++i) list += "F" + std::to_string(i) + ".ZIP 1 treffer\n";
  write_file("gross.lst", list);
  // The output file is a FIFO whose reader takes the first bytes and then waits: the signal
  // comes while the run waits to write, however fast or slow it searches.
  const RunResult r = run_shell(
      "rm -f out.txt out.fifo started; mkfifo out.fifo\n"
      "{ dd bs=1 count=100 status=none; touch started; sleep 0.3; cat; } <out.fifo >out.txt &"
      " reader=$!\n"
      "\"$ZEB\" gross.lst treffer -c -dout.fifo --threads=2 & pid=$!\n"
      "until [ -e started ] || ! kill -0 $pid 2>/dev/null; do sleep 0.01; done\n"
      "sleep 0.05; kill -TERM $pid; wait $pid; echo $?; wait $reader");
  EXPECT_EQ(r.out, "143\n");
  const std::string out = read_file("out.txt");
  const std::string abort = "Bis zum Abbruch der Suche gefundene Files: ";
  const std::size_t at = out.rfind(abort);
  ASSERT_NE(at, std::string::npos);
  const long counted = std::stol(out.substr(at + abort.size()));
  EXPECT_GT(counted, 0);
  EXPECT_LT(counted, 600000);
  // The entries written: the list's first ones, as many as counted.
  std::string expected;
  for (long i = 0; i < counted; ++i) expected += "F" + std::to_string(i) + ".ZIP 1 treffer\r\n";
  EXPECT_NE(out.find(expected + "=====", 0), std::string::npos);
  EXPECT_EQ(out.find("F" + std::to_string(counted) + ".ZIP"), std::string::npos);
}

}  // namespace
}  // namespace zeb::test
