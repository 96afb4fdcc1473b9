// End-to-end: the program's own long options, standing anywhere among the arguments.
#include <dirent.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "box_list.h"
#include "zeb_runner.h"

namespace zeb::test {
namespace {

const std::string kTitle = "ZEB 3.1 (ZANTO QUERBAN-TOLMIXERS)\n";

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
      {{"liste.lst", "dos", "--threads=0"}, "Parameter: |--threads=0|\nUng\x81ltiger Wert (1 bis "},
      {{"liste.lst", "dos", "--utf8=1"}, "Parameter: |--utf8=1|\nDiese Option hat keinen Wert!\n"},
      {{"liste.lst", "dos", "--json", "--count"},
       "Parameter: |--count|\n--json, --count und --files-with-matches schlie\xE1"
       "en einander aus!\n"},
      {{"liste.lst", "dos", "--null"},
       "Parameter: |--null|\n--null nur mit --count oder --files-with-matches!\n"},
  };
  for (const Case& c : cases) {
    const RunResult r = run(c.args);
    EXPECT_EQ(r.out, "") << c.report;
    // Standard error is shown as a terminal shows it: the program's cp437 text as UTF-8.
    EXPECT_EQ(r.err.substr(0, kTitle.size() + 12), kTitle + "Parameter: |") << c.report;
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

// The glyphs of the 256 bytes, read from the shared table (shared/data/cp437.txt), not from
// the program: "XX U+YYYY glyph" per line.
std::array<std::string, 256> glyph_table() {
  std::array<std::string, 256> table;
  std::ifstream f(ZEB_SOURCE_DIR "/../shared/data/cp437.txt");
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

// Every shared real list, in a few modes: --utf8 writes the plain bytes through the glyph
// table with CR LF as LF, to standard output and to the output file.
TEST_F(LongOptionsRun, Utf8IsThePlainOutputAsGlyphsOnEveryRealList) {
  const std::string dir = ZEB_SOURCE_DIR "/../shared/data/filelists";
  std::vector<std::string> lists;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name[0] != '.' && name != "SOURCES.md") lists.push_back(dir + "/" + name);
    }
    ::closedir(d);
  }
  if (lists.empty()) GTEST_SKIP() << "shared/data/filelists is not beside the clone";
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

}  // namespace
}  // namespace zeb::test
