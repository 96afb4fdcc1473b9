// Runs in an address space too small for every thread a run would start: a run goes on with
// the threads it can start and either writes what one thread writes or reports that memory ran
// out; it never ends by a signal, and its output file is never emptied for nothing.
#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/sanitizers.h"
#include "support/test_archives.h"
#include "zeb_runner.h"

namespace zeb::test {
namespace {

constexpr std::string_view kOld = "alter Inhalt\r\n";
constexpr std::string_view kAbort = "Bis zum Abbruch der Suche gefundene Files: ";

class Memory : public ZebRun {
 protected:
  // Entries with continuation lines under area headings, some MiB of them.
  static std::string list_of(std::size_t bytes, int seed) {
    std::string list;
    list.reserve(bytes + 200);
    for (int i = seed; list.size() < bytes; ++i) {
      if (i % 97 == 0) list += "AREA Bereich " + std::to_string(i / 97) + "\r\n";
      list += "F" + std::to_string(i) + ".ZIP  " + std::to_string(i % 5000) + " 01.01.95 Datei f" +
              "\x81r " + (i % 3 == 0 ? "DOS" : "Windows") + "\r\n";
      if (i % 4 == 0) list += "              mit dos Fortsetzung " + std::to_string(i) + "\r\n";
    }
    return list;
  }

  struct Written {
    RunResult run;
    std::string file;
  };

  // A run on list (the default threads unless threads is given) that finds much and writes it
  // to an output file that holds something already.
  Written run_on(const std::string& list, const std::string& threads = "") {
    write_file("found.txt", kOld);
    std::vector<std::string> args = {list, "dos", "-c", "-#=AREA", "-dfound.txt"};
    if (!threads.empty()) args.push_back(threads);
    Written w{run(args), ""};
    w.file = read_file("found.txt");
    return w;
  }
};

// What a run that ran out of memory may have left in its file: what it held before, or what
// one thread writes up to a place, then the closing line, with the abort text after it where
// the search ran out (a list that could not be unpacked ends as the list does).
bool written_up_to_a_place(const std::string& file, const std::string& whole) {
  if (file == kOld) return true;
  const std::size_t last = whole.rfind("\r\n", whole.size() - 3);
  const std::string closing = whole.substr(last == std::string::npos ? 0 : last + 2);
  const std::size_t at = file.rfind(closing);
  if (at == std::string::npos || whole.compare(0, at, file, 0, at) != 0) return false;
  const std::string_view rest = std::string_view(file).substr(at + closing.size());
  return rest.empty() || (rest.starts_with(kAbort) && rest.ends_with("\r\n\r\n"));
}

TEST_F(Memory, TooLittleForEveryThreadIsNoSignalAndNoFileLost) {
  // AddressSanitizer reserves terabytes of address space at start: no limit a run could meet
  // leaves it room to start at all.
  if (kUnderSanitizers) GTEST_SKIP() << "AddressSanitizer needs more address space than any limit";
  // A run that waits for a thread that failed never ends.
  limit_time(std::chrono::seconds(60));
  // Large enough to be searched in pieces on every core.
  const std::string large = list_of(9 << 20, 0);
  write_file("gross.lst", large);
  write_file("gross.lst.gz", gzip_stored(large));
  ASSERT_EQ(::mkdir(path("listen").c_str(), 0755), 0);
  for (int i = 0; i < 24; ++i) {
    const std::string list = list_of(300 << 10, i * 10000);
    if (i % 4 == 3) {
      write_file("listen/l" + std::to_string(i) + ".lst.gz", gzip_stored(list));
    } else {
      write_file("listen/l" + std::to_string(i) + ".lst", list);
    }
  }
  // From a limit where a thread or two can be started up to one where most can.
  const rlim_t limits[] = {20000, 60000, 100000, 150000, 200000};
  for (const std::string list : {"gross.lst", "listen", "gross.lst.gz"}) {
    limit_memory(std::nullopt);
    const Written one = run_on(list, "--threads=1");
    ASSERT_EQ(one.run.status, 255) << list;
    for (const rlim_t kib : limits) {
      SCOPED_TRACE(list + " in " + std::to_string(kib) + " KiB");
      limit_memory(kib);
      const Written w = run_on(list);
      EXPECT_EQ(w.run.signal, 0) << w.run.err;
      // A list of the directory that could not be unpacked for want of memory is passed over,
      // as a list that cannot be read is.
      if (list == "listen" && w.run.err.find("zu viel Speicher") != std::string::npos) continue;
      if (w.run.status == one.run.status) {
        // Megabytes: compared whole, not shown.
        EXPECT_TRUE(w.file == one.file) << w.file.size() << " bytes against " << one.file.size();
        EXPECT_EQ(w.run.out, one.run.out);
        EXPECT_EQ(w.run.err, one.run.err);
        continue;
      }
      EXPECT_EQ(w.run.status, 1);
      // A list that could not be unpacked for want of memory is reported as such too.
      EXPECT_TRUE(w.run.out.ends_with("\aNicht genug Speicher frei!\r\n") ||
                  w.run.out.ends_with("braucht zum Entpacken zu viel Speicher\r\n"))
          << w.run.out << w.run.err;
      EXPECT_TRUE(written_up_to_a_place(w.file, one.file)) << w.file.size() << " bytes";
    }
  }
}

}  // namespace
}  // namespace zeb::test
