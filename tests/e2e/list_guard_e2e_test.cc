// End-to-end: a run whose output file or standard output is the list itself is refused
// before anything is written or deleted, whatever path leads to the list.
#include <unistd.h>

#include <string>
#include <vector>

#include "box_list.h"
#include "zeb_runner.h"

namespace zeb::test {
namespace {

const std::string kUntouched = " selbst: keine Suche, die Fileliste bleibt unver\u00e4ndert.\n";

std::string output_is(const std::string& output, const std::string& list) {
  return "zeb: Ausgabedatei |" + output + "| ist die Fileliste |" + list + "|" + kUntouched;
}

class ListGuard : public ZebRun {
 protected:
  void SetUp() override {
    ZebRun::SetUp();
    write_file("liste.lst", kList);
    ASSERT_EQ(run_shell("gzip -nc liste.lst > liste.gz && ln liste.lst hart.lst && "
                        "ln -s liste.lst weich.lst && mkdir sub")
                  .status,
              0);
  }
  // Runs the command line and expects it refused with report, every list as it was.
  void expect_refused(const std::string& command, const std::string& report) {
    const std::string gz = read_file("liste.gz");
    RunResult r = run_shell(command);
    EXPECT_EQ(r.err, report) << command;
    EXPECT_EQ(r.out, "") << command;
    EXPECT_EQ(r.status, 1) << command;
    EXPECT_EQ(read_file("liste.lst"), kList) << command;
    EXPECT_EQ(read_file("liste.gz"), gz) << command;
  }
};

// The output file is the list: by its name, another spelling, a hard or symbolic link, a
// packed list, standard input, the configured list; also when it would be appended to or
// deleted first.
TEST_F(ListGuard, OutputFileThatIsTheListIsRefused) {
  struct Case {
    std::string command, output, list;
  };
  const Case cases[] = {
      {"$ZEB liste.lst dos -c -dliste.lst", "liste.lst", "liste.lst"},
      {"$ZEB liste.lst dos -c -a -dliste.lst", "liste.lst", "liste.lst"},
      {"$ZEB liste.lst dos -c -d./sub/../liste.lst", "./sub/../liste.lst", "liste.lst"},
      {"$ZEB liste.lst dos -c -dhart.lst", "hart.lst", "liste.lst"},
      {"$ZEB weich.lst dos -c -a -dliste.lst", "liste.lst", "weich.lst"},
      {"$ZEB liste.gz dos -c -dliste.gz", "liste.gz", "liste.gz"},
      {"$ZEB - dos -c -d$PWD/liste.lst < liste.lst", path("liste.lst"), "-"},
      {"echo fileliste0=liste.lst > ZEB.ZEB; $ZEB '*' dos -dweich.lst", "weich.lst", "liste.lst"},
      {"echo delete_foundfile > ZEB.ZEB; $ZEB liste.lst dos -dliste.lst", "liste.lst", "liste.lst"},
  };
  for (const Case& c : cases) expect_refused(c.command, output_is(c.output, c.list));
}

// Standard output that is the list: appended to, or already emptied by the shell's '>'.
TEST_F(ListGuard, StandardOutputThatIsTheListIsRefused) {
  expect_refused("$ZEB liste.lst dos -c >> liste.lst",
                 "zeb: Standardausgabe ist die Fileliste |liste.lst|" + kUntouched);
  expect_refused("$ZEB hart.lst dos -c -dout.txt 1<> liste.lst",
                 "zeb: Standardausgabe ist die Fileliste |hart.lst|" + kUntouched);
  EXPECT_FALSE(file_exists("out.txt"));
  RunResult emptied = run_shell("$ZEB liste.lst dos -c > liste.lst");
  EXPECT_EQ(emptied.err,
            "zeb: Standardausgabe ist die Fileliste |liste.lst| selbst: keine Suche; die Shell "
            "hat sie mit > schon geleert!\n");
  EXPECT_EQ(emptied.status, 1);
}

// Other files behind the same devices are no lists: /dev/null in and out is fine.
TEST_F(ListGuard, DevicesAreNoLists) {
  RunResult r = run_shell("$ZEB - dos -c -d/dev/null < /dev/null > /dev/null");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

}  // namespace
}  // namespace zeb::test
