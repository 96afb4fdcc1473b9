// End-to-end: a directory of lists searched on every core writes what one core writes, byte
// for byte, and a run stopped on the way writes the lists before the stop in their order.
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "box_list.h"
#include "zeb_runner.h"

namespace zeb::test {
namespace {

// The lines of a list, every third entry a hit, some with a continuation line that holds one.
std::string entries(int list, int count) {
  std::string text;
  for (int e = 0; e < count; ++e) {
    const std::string name = "L" + std::to_string(list) + "E" + std::to_string(e) + ".ZIP";
    text += name + " 1 01.01.95 " + (e % 3 == 0 ? "treffer" : "nichts") + "\r\n";
    if (e % 5 == 0) text += "              mehr treffer dazu\r\n";
  }
  return text;
}

// What a directory run meets: areas, continuation lines, a last line without line end, packed
// lists, lists without hits, failures before, between and after the lists, a list that cannot
// be read at all, a packed list cut off in the midst of its hits, and a list whose results are
// far larger than what a list waiting behind the one being written may hold.
class CollectionOnCores : public ZebRun {
 protected:
  void SetUp() override {
    ZebRun::SetUp();
    std::filesystem::create_directories(path("lists/sub/deeper"));
    for (int i = 0; i < 30; ++i) {
      std::string list = "Dateiliste " + std::to_string(i) + "\r\nAREA Eins\r\n";
      list += entries(i, (i * 37) % 50);
      list += "AREA Zwei\r\n" + entries(100 + i, (i * 11) % 20);
      if (i % 4 == 0) list += "LETZT.ZIP 1 01.01.95 treffer ohne Zeilenende";
      const std::string dir = i % 7 == 3   ? "lists/sub/"
                              : i % 9 == 4 ? "lists/sub/deeper/"
                                           : "lists/";
      write_file(dir + "l" + std::to_string(10 + i) + ".lst", list);
    }
    std::string big = "AREA Eins\r\n";
    for (int e = 0; e < 60000; ++e) big += "G" + std::to_string(e) + ".ZIP 1 01.01.95 treffer\r\n";
    write_file("lists/l15big.lst", big);
    write_file("lists/l22.arj", std::string("\x60\xEA\x20\x00", 4) + std::string(40, 'x'));
    write_file("lists/l26cut.lst", "AREA Zwei\r\n" + entries(200, 4000));
    ASSERT_EQ(
        run_shell("gzip -n lists/l12.lst lists/sub/l13.lst lists/l29.lst && "
                  "gzip -n lists/l26cut.lst && head -c 9000 lists/l26cut.lst.gz >lists/l26.gz "
                  "&& rm lists/l26cut.lst.gz && ln -s nowhere lists/l00 && "
                  "ln -s nowhere lists/l20x && ln -s nowhere lists/sub/zz && "
                  "ln -s nowhere lists/zz")
            .status,
        0);
  }
};

// The seconds of a --stats line differ from run to run.
std::string without_seconds(const std::string& err) {
  return std::regex_replace(err, std::regex(", [0-9.]+ Sekunden"), ", Sekunden");
}

TEST_F(CollectionOnCores, EveryCoreWritesWhatOneWrites) {
  const std::vector<std::vector<std::string>> cases = {
      {"lists", "treffer", "-c"},
      {"lists", "treffer", "-c", "-#=AREA", "-#ezwei"},
      {"lists", "treffer", "-c", "-#=AREA", "-#ieins", "-#n"},
      {"lists", "treffer", "-c", "--json"},
      {"lists", "treffer", "-c", "--count"},
      {"lists", "treffer", "-c", "--files-with-matches", "--null"},
      {"lists", "treffer", "-c", "--stats"},
      {"lists", "treffer", "-c", "--color=always", "--utf8"},
      {"lists", "L2E", "-c", "-dout.txt"},
      {"lists", "kein-treffer", "-c"},
  };
  for (const std::vector<std::string>& args : cases) {
    std::vector<std::string> one = args;
    one.push_back("--threads=1");
    const RunResult single = run(one);
    const std::string single_file = read_file("out.txt");
    const RunResult every = run(args);
    SCOPED_TRACE(args.back());
    EXPECT_EQ(every.out, single.out);
    EXPECT_EQ(without_seconds(every.err), without_seconds(single.err));
    EXPECT_EQ(every.status, single.status);
    EXPECT_EQ(read_file("out.txt"), single_file);
  }
  // The fixture is what it says: faults reported in their place, the cut list with its hits.
  const RunResult single = run({"lists", "treffer", "-c", "--threads=1"});
  EXPECT_NE(single.err.find("|lists/l26.gz| nicht zu Ende gelesen"), std::string::npos);
  EXPECT_LT(single.err.find("|lists/l20x|"), single.err.find("|lists/l22.arj|"));
  EXPECT_NE(single.out.find("L200E3.ZIP"), std::string::npos);
  EXPECT_EQ(single.status, 255);
  // Results and reports in one file, each report where it happened.
  RunResult merged = run_shell(
      "$ZEB lists treffer -c >one.out 2>&1 --threads=1; $ZEB lists treffer -c >every.out 2>&1");
  EXPECT_EQ(read_file("every.out"), read_file("one.out"));
  EXPECT_NE(read_file("one.out").find("zeb: Fileliste |lists/l00|"), std::string::npos);
}

// The counts by list and of the run with the results in an output file (and on the screen as
// well): the lists searched several at once count each entry as one core counts it.
TEST_F(CollectionOnCores, CountsWithAnOutputFileOnEveryCoreAsOnOne) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> modes = {
      {"", {"-dout.txt", "--count"}},
      {"", {"-dout.txt", "--files-with-matches"}},
      {"", {"-dout.txt", "--stats"}},
      {"screenoutput\n", {"-dout.txt", "--count"}},
      {"screenoutput\n", {"-dout.txt", "--files-with-matches", "--null"}},
      {"screenoutput\n", {"-dout.txt", "--stats"}},
  };
  for (auto [config, args] : modes) {
    write_file("ZEB.ZEB", config);
    args.insert(args.begin(), {"lists", "treffer"});
    if (config.empty()) args.push_back("-c");
    args.push_back("--threads=1");
    const RunResult single = run(args);
    const std::string single_file = read_file("out.txt");
    std::filesystem::remove(path("out.txt"));
    args.pop_back();
    const RunResult every = run(args);
    SCOPED_TRACE(config.substr(0, config.find('\n')) + " " + args[3]);
    EXPECT_EQ(every.out, single.out);
    EXPECT_EQ(without_seconds(every.err), without_seconds(single.err));
    EXPECT_EQ(every.status, single.status);
    EXPECT_TRUE(read_file("out.txt") == single_file) << read_file("out.txt").size() << " bytes";
    std::filesystem::remove(path("out.txt"));
  }
}

// A run stopped on the way (a termination signal, the reader of the results gone) has written
// the lists before the stop in their order, and counts exactly the entries it wrote.
TEST_F(CollectionOnCores, StoppedOnTheWayWritesTheListsInOrderAndCountsThem) {
  std::filesystem::create_directory(path("many"));
  std::string list;
  for (int e = 0; e < 10000; ++e)
    list += "N" + std::to_string(e) + ".ZIP 1 01.01.95 " + (e % 10 == 0 ? "treffer" : "nichts") +
            "\r\n";
  for (int i = 0; i < 60; ++i) write_file("many/m" + std::to_string(100 + i) + ".lst", list);
  const RunResult whole = run({"many", "treffer", "-c"});
  ASSERT_EQ(whole.status, 255);
  const std::string& all = whole.out;
  for (const char* threads : {"--threads=1", ""}) {
    SCOPED_TRACE(threads);
    // The results go to a reader that waits before it reads: the signal comes while the run
    // waits to write, the lists after it searched ahead or not.
    RunResult r = run_shell(
        std::string("rm -f out.txt pipe; mkfifo pipe; (exec 3<pipe; sleep 0.5; cat <&3 >out.txt) &"
                    "\n\"$ZEB\" many treffer -c --stats ") +
        threads + " >pipe & pid=$!\nsleep 0.2; kill -TERM $pid; wait $pid; echo $?; wait");
    EXPECT_EQ(r.out, "143\n");
    const std::string out = read_file("out.txt");
    // The bytes read count the list being written when it stopped, and every list before it.
    std::smatch stats;
    ASSERT_TRUE(std::regex_search(r.err, stats, std::regex("([0-9]+) Bytes gelesen"))) << r.err;
    std::size_t begun = 0;
    for (std::size_t at = out.find("Datei: "); at != std::string::npos;
         at = out.find("Datei: ", at + 1))
      ++begun;
    ASSERT_GT(begun, 0u);
    EXPECT_GT(std::stoull(stats[1]), (begun - 1) * list.size());
    const std::string abort = crlf(kEq + "\nBis zum Abbruch der Suche gefundene Files: ");
    const std::size_t end = out.rfind(abort);
    ASSERT_NE(end, std::string::npos) << "not stopped on the way";
    EXPECT_EQ(all.compare(0, end, out, 0, end), 0) << "not the lists before the stop";
    std::size_t written = 0;
    for (std::size_t at = out.find("treffer\r\n"); at < end; at = out.find("treffer\r\n", at + 1))
      ++written;
    EXPECT_EQ(out.substr(end + abort.size()), std::to_string(written) + "\r\n\r\n");
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, 50000u);
  }
  // The reader gone: the run ends at once, and not as a success.
  for (const char* threads : {"--threads=1", ""}) {
    RunResult gone = run_shell(std::string("\"$ZEB\" many treffer -c ") + threads +
                               " | head -c 1000 >/dev/null; echo ${PIPESTATUS[0]}");
    EXPECT_EQ(gone.out, "1\n") << threads;
  }
}

}  // namespace
}  // namespace zeb::test
