// End-to-end: the program's own long options, standing anywhere among the arguments.

#include <array>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "box_list.h"
#include "support/real_lists.h"
#include "zeb_runner.h"

namespace zeb::test {
namespace {

const std::string kTitle = "ZEB 3.1 (ZANTO QUERBAN-TOLMIXERS)\n";

// The glyphs of the 256 bytes, read from the test's own table (tests/data/cp437.txt), not from
// the program: "XX U+YYYY glyph" per line.
std::array<std::string, 256> glyph_table() {
  std::array<std::string, 256> table;
  std::ifstream f(ZEB_SOURCE_DIR "/tests/data/cp437.txt");
  std::string line;
  while (std::getline(f, line)) {
    if (line.size() < 9 || line[2] != ' ' || line.compare(3, 2, "U+") != 0) continue;
    const unsigned byte = std::stoul(line.substr(0, 2), nullptr, 16);
    const unsigned long c = std::stoul(line.substr(5, 4), nullptr, 16);
    std::string u;
    if (c < 0x80) {
      u += static_cast<char>(c);
    } else if (c < 0x800) {
      u += static_cast<char>(0xC0 | (c >> 6));
      u += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      u += static_cast<char>(0xE0 | (c >> 12));
      u += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      u += static_cast<char>(0x80 | (c & 0x3F));
    }
    if (byte < 256) table[byte] = u;
  }
  return table;
}

// What --utf8 makes of the plain bytes: CR LF as LF, every byte outside printable ASCII but
// TAB, LF and CR as its glyph.
std::string as_utf8(const std::string& plain, const std::array<std::string, 256>& glyphs) {
  std::string text;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    const auto b = static_cast<unsigned char>(plain[i]);
    if (b == '\r' && i + 1 < plain.size() && plain[i + 1] == '\n') continue;
    if ((b >= 0x20 && b < 0x7F) || b == '\t' || b == '\n' || b == '\r') {
      text += plain[i];
    } else {
      text += glyphs[b];
    }
  }
  return text;
}

class LongOptionsRun : public ZebRun {
 protected:
  void SetUp() override {
    ZebRun::SetUp();
    write_file("liste.lst", kList);
  }
};

TEST_F(LongOptionsRun, TakenOutBeforeTheArgumentsAreCounted) {
  const RunResult plain = run({"liste.lst", "dos", "-iview", "-c"});
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--threads=1", "liste.lst", "dos", "-iview", "-c"},
                                             {"liste.lst", "--threads=1", "dos", "-iview", "-c"},
                                             {"liste.lst", "dos", "-iview", "-c", "--threads=1"}}) {
    const RunResult r = run(args);
    EXPECT_EQ(r.out, plain.out) << args[0] << " " << args[1];
    EXPECT_EQ(r.status, plain.status);
  }
  // An option between the list and "-#a" still leaves the area listing as the second entry.
  write_file("ZEB.ZEB", "areasign=AREA\n");
  EXPECT_EQ(run({"liste.lst", "--threads=1", "-#a"}).out, run({"liste.lst", "-#a"}).out);
  // Without a term the usage is shown, as without the option.
  const RunResult usage = run({"liste.lst", "--threads=1"});
  EXPECT_EQ(usage.err, run({"liste.lst"}).err);
  EXPECT_NE(usage.err, "");
}

TEST_F(LongOptionsRun, RefusedBeforeTheSearch) {
  struct Case {
    std::vector<std::string> args;
    std::string report;
  };
  const Case cases[] = {
      {{"liste.lst", "dos", "--jsn"}, "Parameter: |--jsn|\nUnbekannte Option!\n"},
      {{"--", "liste.lst", "dos"}, "Parameter: |--|\nUnbekannte Option!\n"},
      {{"liste.lst", "dos", "--color=bunt"},
       "Parameter: |--color=bunt|\nUng\x81ltiger Wert (auto, always oder never)!\n"},
      {{"liste.lst", "dos", "--threads=0"},
       "Parameter: |--threads=0|\nUng\x81ltiger Wert (eine Zahl ab 1)!\n"},
      {{"liste.lst", "dos", "--utf8=1"}, "Parameter: |--utf8=1|\nDiese Option hat keinen Wert!\n"},
      {{"liste.lst", "dos", "--count", "--files-with-matches"},
       "Parameter: |--files-with-matches|\n--json, --count und --files-with-matches schlie\xE1"
       "en einander aus!\n"},
      {{"liste.lst", "--files-with-matches", "dos", "--json"},
       "Parameter: |--json|\n--json, --count und --files-with-matches schlie\xE1"
       "en einander aus!\n"},
      {{"liste.lst", "dos", "--null"},
       "Parameter: |--null|\n--null nur mit --count oder --files-with-matches!\n"},
  };
  for (const Case& c : cases) {
    const RunResult r = run(c.args);
    EXPECT_EQ(r.out, "") << c.report;
    // Standard error is shown as a terminal shows it: the program's cp437 text as UTF-8.
    const std::string report = as_utf8(kTitle + c.report, glyph_table());
    EXPECT_EQ(r.err.substr(0, report.size()), report);
    EXPECT_EQ(r.status, 1) << c.report;
  }
  // The whole report, once, in the terminal's form.
  EXPECT_EQ(run({"liste.lst", "dos", "--utf8=1"}).err,
            kTitle + "Parameter: |--utf8=1|\nDiese Option hat keinen Wert!\n");
  EXPECT_EQ(run({"liste.lst", "dos", "--color=x"}).err,
            kTitle + "Parameter: |--color=x|\nUng\u00fcltiger Wert (auto, always oder never)!\n");
}

TEST_F(LongOptionsRun, HelpAndVersionWhereverTheyStand) {
  const RunResult version = run({"liste.lst", "dos", "--version", "--jsn"});
  EXPECT_EQ(version.out, "ZEB 3.1\n");
  EXPECT_EQ(version.status, 0);
  const RunResult help = run({"liste.lst", "--help", "dos"});
  EXPECT_EQ(help.out, "");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.err.find(run({"liste.lst"}).err), std::string::npos);  // the usage text
  EXPECT_NE(help.err.find("--files-with-matches"), std::string::npos);  // then the options
  EXPECT_EQ(run({"--help"}).err, help.err);
}

TEST_F(LongOptionsRun, Utf8WritesGlyphsAndLineFeeds) {
  // An umlaut, ESC, a TAB and a line of box characters cut to 79 of them.
  write_file("liste.lst",
             "GR\x99SSE.ZIP 1 Gr\x94\xE1"
             "e \x1B[2J\tx\r\n");
  write_file("ZEB.ZEB", "line1=" + std::string(85, '\xCD') + "\nline2=OFF\nline3=OFF\n");
  std::string box;
  for (int i = 0; i < 79; ++i) box += "\u2550";
  const std::string shown = box + "\nGR\u00d6SSE.ZIP 1 Gr\u00f6\u00dfe \u2190[2J\tx\n";
  const RunResult r = run({"liste.lst", "--utf8",
                           "gr\x94\xE1"
                           "e",
                           "-dtreffer.txt", "-a"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(read_file("treffer.txt"), shown);
  write_file("ZEB.ZEB", "line1=" + std::string(85, '\xCD') + "\nline2=OFF\nline3=OFF\n");
  EXPECT_EQ(run({"--utf8", "liste.lst",
                 "gr\x94\xE1"
                 "e"})
                .out,
            shown);
}

// Every real list, in a few modes: --utf8 writes the plain bytes through the glyph
// table with CR LF as LF, to standard output and to the output file.
TEST_F(LongOptionsRun, Utf8IsThePlainOutputAsGlyphsOnEveryRealList) {
  const std::vector<std::string> lists = real_list_paths();
  ASSERT_FALSE(lists.empty()) << "no lists in " << real_list_dir();
  const auto glyphs = glyph_table();
  ASSERT_EQ(glyphs[0x82], "\u00e9");
  write_file("ZEB.ZEB",
             "areasign=File Area : \nareasign=Area\nshowareanames\n"
             "btext=Suche nach @s in @d\netext=Gefunden: @#\n");
  for (const std::string& list : lists) {
    for (const std::vector<std::string>& mode :
         std::vector<std::vector<std::string>>{{"a"}, {"dos", "-iutil"}, {"a", "-f", "-c"}}) {
      std::vector<std::string> args = {list};
      args.insert(args.end(), mode.begin(), mode.end());
      const RunResult plain = run(args);
      args.push_back("--utf8");
      const RunResult utf8 = run(args);
      EXPECT_EQ(utf8.out, as_utf8(plain.out, glyphs)) << list << " " << mode[0];
      EXPECT_EQ(utf8.status, plain.status);
    }
    run({list, "a", "-dplain.txt", "-c"});
    run({list, "a", "-dutf8.txt", "-c", "--utf8"});
    EXPECT_EQ(read_file("utf8.txt"), as_utf8(read_file("plain.txt"), glyphs)) << list;
  }
}

// Three lists: two with hits, one without, in a directory.
class ListCounts : public LongOptionsRun {
 protected:
  void SetUp() override {
    LongOptionsRun::SetUp();
    std::filesystem::create_directories(path("lists"));
    write_file("lists/a.lst", kList);
    write_file("lists/b.lst", "AMIGA.LHA 1 01.01.95 Amiga\r\n");
    std::string many;
    for (int i = 0; i < 300; ++i) many += "DOS" + std::to_string(i) + ".ZIP 1 01.01.95 DOS\r\n";
    write_file("lists/c\x01.lst", many);
  }
};

TEST_F(ListCounts, CountAndNamesOfListsWithHits) {
  const RunResult count = run({"lists", "dos", "--count", "-c"});
  EXPECT_EQ(count.out, "lists/a.lst:3\nlists/c?.lst:300\n");  // not capped
  EXPECT_EQ(count.err, "");
  EXPECT_EQ(count.status, 255);
  EXPECT_EQ(run({"--count", "lists", "ndos", "-c"}).out, "lists/a.lst:1\n");
  EXPECT_EQ(run({"lists", "dos", "--files-with-matches", "-c"}).out, "lists/a.lst\nlists/c?.lst\n");
  EXPECT_EQ(run({"lists", "dos", "--files-with-matches", "--null", "-c"}).out,
            std::string("lists/a.lst\0lists/c?.lst\0", 25));
  EXPECT_EQ(run({"lists", "dos", "--count", "--null", "-c"}).out,
            std::string("lists/a.lst:3\0lists/c?.lst:300\0", 31));
  const RunResult none = run({"lists", "xyz", "--count", "-c"});
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.status, 0);
}

// The output file is written as without the option; standard output carries the counts only,
// also with screenoutput, and the header and summary texts stay off it.
TEST_F(ListCounts, OutputFileAsWithoutTheOption) {
  write_file("ZEB.ZEB", "screenoutput\nbtext=Anfang\netext=Ende @#\n");
  const RunResult plain = run({"lists/a.lst", "dos", "-dplain.txt"});
  const RunResult counted = run({"lists/a.lst", "dos", "-dcounted.txt", "--count"});
  EXPECT_NE(plain.out, "");
  EXPECT_EQ(counted.out, "lists/a.lst:3\n");
  EXPECT_EQ(read_file("counted.txt"), read_file("plain.txt"));
  EXPECT_EQ(counted.status, plain.status);
}

// Reports meant for standard output go to standard error, shown there as a terminal shows
// text, without the tone.
TEST_F(ListCounts, ReportsGoToStandardError) {
  const RunResult plain = run({"fehlt.lst", "dos", "-c"});
  ASSERT_NE(plain.out.find('\a'), std::string::npos);
  std::string quiet = plain.out;
  quiet.erase(quiet.find('\a'), 1);
  for (const char* form : {"--count", "--files-with-matches", "--json"}) {
    const RunResult r = run({"fehlt.lst", "dos", "-c", form});
    // JSON Lines end with the summary, always.
    EXPECT_EQ(r.out, std::string(form) != "--json"
                         ? ""
                         : R"({"type":"summary","found":0,"lists":0,"lists_with_hits":0,)"
                           R"("complete":false})"
                           "\n")
        << form;
    EXPECT_EQ(r.err, as_utf8(quiet, glyph_table())) << form;
    EXPECT_EQ(r.status, 1) << form;
  }
}

TEST_F(ListCounts, StatsAfterTheRun) {
  const RunResult plain = run({"lists", "dos", "-c"});
  const RunResult r = run({"lists", "dos", "-c", "--stats"});
  EXPECT_EQ(r.out, plain.out);
  EXPECT_EQ(r.status, plain.status);
  const std::size_t bytes = read_file("lists/a.lst").size() + read_file("lists/b.lst").size() +
                            read_file("lists/c\x01.lst").size();
  EXPECT_TRUE(std::regex_match(
      r.err, std::regex("303 Files gefunden, 3 Listen durchsucht, 2 mit "
                        "Funden, " +
                        std::to_string(bytes) + " Bytes gelesen, [0-9]+\\.[0-9]{3} Sekunden\n")))
      << r.err;
  // Beside --count, after its lines.
  const RunResult counted = run({"lists/a.lst", "dos", "-c", "--stats", "--count"});
  EXPECT_EQ(counted.out, "lists/a.lst:3\n");
  EXPECT_EQ(counted.err.substr(0, 53), "3 Files gefunden, 1 Listen durchsucht, 1 mit Funden, ");
}

}  // namespace
}  // namespace zeb::test
