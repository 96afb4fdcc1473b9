#include "search/list_scanner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/run_plan.h"
#include "search/entry_search.h"
#include "search/list_source.h"
#include "support/recording_sink.h"

namespace zeb {
namespace {

// A list made of the lines that make entry assembly hard, in an order drawn from seed:
// indented lines with and without an open entry, 13 and 14 blanks, lines cut into pieces
// of 199 with head lines and indented text inside them, a CR inside a line, entries of more
// than 30 lines, area headings, CR LF and LF ends, and no line end at the very end.
std::string tricky_list(unsigned seed, int lines) {
  std::mt19937 rng(seed);
  auto pick = [&](std::vector<std::string> v) { return v[rng() % v.size()]; };
  auto words = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
      s += pick({"dos ", "4DOS ", "Windows ", "ver ", "beta ", "x ", "Bereich ", "Area ", "util ",
                 "ab cd ", "*1 ", "NEU ", "zz", "\x84rger ", "DOS/Win "});
    return s;
  };
  auto head = [&] {
    return pick({"4DOS", "AB", "WINX", "X", " ABCDEFGH", "UTIL"}) + "." + pick({"ZIP", "EXE"}) +
           "  " + std::to_string(rng() % 9999) + " " + words(1 + static_cast<int>(rng() % 5));
  };
  std::string list;
  for (int i = 0; i < lines; ++i) {
    std::string line;
    switch (rng() % 14) {
      case 0:
      case 1:
      case 2:
        line = head();
        break;
      case 3:
      case 4:
      case 5:
        line = std::string(14 + rng() % 8, ' ') + words(1 + static_cast<int>(rng() % 4));
        break;
      case 6:
        line = std::string(14, ' ');
        break;
      case 7:
        line = std::string(13, ' ') + words(2);
        break;
      case 8:
        line = pick(
            {"", "-----------", "Dateiliste", "\xba Bereich 3: Util \xba", "\xb3 Area 7 - Spiele"});
        break;
      case 9: {
        line = words(40).substr(0, 199 + rng() % 2);
        line +=
            pick({"AB.ZIP 1 dos ", std::string(14, ' ') + "x dos", "Bereich 9 util"}) + words(30);
        break;
      }
      case 10:
        line = head() + "\r" + words(2);
        break;
      case 11:
        line = head();
        for (int k = 0; k < 34; ++k) line += "\n" + std::string(14, ' ') + words(1);
        break;
      case 12:
        line = "\r" + words(3);
        break;
      default:
        line = words(3);
        break;
    }
    list += line + (rng() % 3 == 0 ? "\n" : "\r\n");
  }
  return list + pick({head(), std::string(14, ' '), std::string(14, ' ') + "dos"});
}

using Setup = std::function<void(RunPlan&)>;

struct Outcome {
  std::string reported;
  long found = 0;
};

RunPlan made(const Setup& setup) {
  RunPlan settings;
  setup(settings);
  return settings;
}

// A search recording what it reports; the settings are complete before the search is made.
struct SearchRun {
  explicit SearchRun(const Setup& setup) : settings(made(setup)) {
    sink.line_numbers = settings.options.form == ResultForm::kJson;
  }
  Outcome outcome() const { return {sink.log, search.found()}; }
  const RunPlan settings;
  RecordingSink sink;
  EntrySearch search{settings, sink};
};

// Every line goes to process_line: what the scanner has to reproduce. Each line is numbered
// by the line feeds before it in the list as given.
Outcome every_line(std::string list, const Setup& setup) {
  const std::string given = list;
  SearchRun run(setup);
  run.search.begin_list("list");
  char* p = list.data();
  BreakMap breaks;
  breaks.map(list.data(), list.data() + list.size());
  Piece piece;
  std::size_t counted = 0;
  std::uint64_t line_feeds = 0;
  while (cut_piece(p, list.data() + list.size(), true, piece, breaks)) {
    const auto at = static_cast<std::size_t>(p - list.data());
    for (; counted < at; ++counted) line_feeds += given[counted] == '\n';
    run.search.next_line_number(line_feeds + 1);
    run.search.process_line(piece_line(piece));
    p += piece.raw_size;
  }
  run.search.finish_list();
  return run.outcome();
}

// The list read in blocks of block_size through the scanner, as the driver does.
Outcome scanned(const std::string& list, const Setup& setup, std::size_t block_size) {
  char name[] = "/tmp/zeb-scan-XXXXXX";
  int fd = ::mkstemp(name);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(::write(fd, list.data(), list.size()), static_cast<ssize_t>(list.size()));
  ::lseek(fd, 0, SEEK_SET);
  std::remove(name);
  SearchRun run(setup);
  DescriptorSource source(fd);
  LineReader reader(source, block_size);
  ListScanner scanner(run.settings, run.search);
  run.search.begin_list("list");
  do {
    reader.refill(run.search.entry());
    reader.consume_to(scanner.scan(reader.begin(), reader.end(), reader.at_eof()));
  } while (!reader.at_eof());
  EXPECT_EQ(reader.begin(), reader.end());
  run.search.finish_list();
  ::close(fd);
  return run.outcome();
}

struct ScanCase {
  const char* name;
  Setup setup;
  bool skips_lines;
};

void terms(RunPlan& s, std::vector<std::string> such) {
  for (const auto& t : such) s.such.add(t);
}

const ScanCase kCases[] = {
    {"one term", [](RunPlan& s) { terms(s, {"dos"}); }, true},
    {"term in every line", [](RunPlan& s) { terms(s, {"x"}); }, true},
    {"no hit", [](RunPlan& s) { terms(s, {"qqq"}); }, true},
    {"filters",
     [](RunPlan& s) {
       terms(s, {"4dos", "windows", "ab cd"});
       s.include.add("ver");
       s.exclude.add("beta");
       s.oinclude.add("util");
       s.oinclude.add("zz");
     },
     true},
    {"file names",
     [](RunPlan& s) {
       terms(s, {"4dos", "cdefgh ", "ab", "zip"});
       s.filenamesuche = true;
     },
     true},
    {"areas",
     [](RunPlan& s) {
       terms(s, {"dos", "\x84rger"});
       s.areasign.add("Bereich");
       s.areasign.add("Area");
       s.areainclude.add("util");
       s.areaexclude.add("*");
       s.showareanames = true;
     },
     true},
    {"area list",
     [](RunPlan& s) {
       terms(s, {"zz"});
       s.areasign.add("Bereich");
       s.allareanameoutput = s.showareanames = true;
     },
     true},
    {"signs only",
     [](RunPlan& s) {
       s.areasign.add("Area");
       s.allareanameoutput = s.showareanames = true;
     },
     true},
    {"new files",
     [](RunPlan& s) {
       terms(s, {" "});
       s.neufiles = true;
       s.neufsign.add("*#");
     },
     true},
    {"empty term",
     [](RunPlan& s) {
       terms(s, {"ver", ""});
     },
     false},
    {"line feed in a term", [](RunPlan& s) { terms(s, {"dos\n"}); }, false},
    {"blank name term",
     [](RunPlan& s) {
       terms(s, {"  "});
       s.filenamesuche = true;
     },
     false},
};

TEST(ListScanner, GivesWhatEveryLineGivesWhateverTheBlockSize) {
  for (unsigned seed : {1u, 2u, 3u}) {
    const std::string list = tricky_list(seed, 3000);
    for (const auto& c : kCases) {
      Outcome want = every_line(list, c.setup);
      for (std::size_t block : {200u, 333u, 4096u, 1u << 18}) {
        Outcome got = scanned(list, c.setup, block);
        EXPECT_EQ(got.found, want.found) << c.name << ", seed " << seed << ", block " << block;
        EXPECT_TRUE(got.reported == want.reported)
            << c.name << ", seed " << seed << ", block " << block;
      }
    }
  }
}

// For the JSON records each found entry carries the number of its head line: 1 + the line
// feeds before it, the pieces of a long line and a CR inside a line not counted.
TEST(ListScanner, NumbersTheHeadLinesWhateverTheBlockSize) {
  for (unsigned seed : {4u, 5u}) {
    const std::string list = tricky_list(seed, 3000);
    for (const auto& c : kCases) {
      const std::function<void(RunPlan&)> numbered = [&c](RunPlan& s) {
        c.setup(s);
        s.options.form = ResultForm::kJson;
      };
      const Outcome want = every_line(list, numbered);
      if (std::string_view(c.name) == "one term") {
        ASSERT_NE(want.reported.find("entry@"), std::string::npos);
      }
      for (std::size_t block : {200u, 333u, 4096u, 1u << 18}) {
        const Outcome got = scanned(list, numbered, block);
        EXPECT_TRUE(got.reported == want.reported)
            << c.name << ", seed " << seed << ", block " << block;
      }
    }
  }
}

TEST(ListScanner, FallsBackToEveryLineForTermsARawSearchCouldMiss) {
  for (const auto& c : kCases) {
    SearchRun run(c.setup);
    EXPECT_EQ(ListScanner(run.settings, run.search).skips_lines(), c.skips_lines) << c.name;
  }
}

}  // namespace
}  // namespace zeb
