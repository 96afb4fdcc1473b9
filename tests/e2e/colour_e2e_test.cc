// End-to-end: the places of the terms lit in colour on standard output, checked against a
// finder of the test's own.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "zeb_runner.h"

namespace zeb::test {
namespace {

const std::string kHeadLong =
    "LANG.ZIP     10 01.01.95 " + std::string(52, 'x') + "DOS und hinten noch einmal dos\r\n";

// The list is named so that its "Datei:" line holds a term too; the area heading as well.
const std::string kList =
    "Dateiliste der Box\r\n"
    "AREA DOS-Werkzeuge\r\n"
    "DOSUTIL.ZIP 1000 01.01.95 Werkzeuge fuer DOS und dos-Boxen\r\n"
    "              Dos, DOSDOS und VIEW-Befehl mit doS\r\n"
    "NDOS.ZIP    200 02.02.95 NDOS Shell, view\r\n"
    "README.TXT   10 03.03.95 Liest dos und Zip\r\n" +
    kHeadLong + "SHELL.ZIP    20 04.04.95 Eine Shell\r\n";

struct Lit {
  std::string plain;       // the bytes with the frames taken out
  std::vector<bool> mask;  // which of them stood in a frame
  bool well_formed = true;
  bool touching = false;  // a frame closed and the next opened at once
};

// Takes the frames out: ESC [ sgr m opens, ESC [ m closes.
Lit unframe(const std::string& out, const std::string& sgr) {
  Lit lit;
  bool in = false;
  const std::string open = "\x1b[" + sgr + "m", close = "\x1b[m";
  for (std::size_t i = 0; i < out.size();) {
    if (out.compare(i, open.size(), open) == 0) {
      if (in) lit.well_formed = false;
      if (i >= close.size() && out.compare(i - close.size(), close.size(), close) == 0)
        lit.touching = true;
      in = true;
      i += open.size();
    } else if (out.compare(i, close.size(), close) == 0) {
      if (!in) lit.well_formed = false;
      in = false;
      i += close.size();
    } else if (out[i] == '\x1b') {
      lit.well_formed = false;
      ++i;
    } else {
      lit.plain += out[i];
      lit.mask.push_back(in);
      if (in && (out[i] == '\r' || out[i] == '\n')) lit.well_formed = false;
      ++i;
    }
  }
  if (in) lit.well_formed = false;
  return lit;
}

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// Marks where term occurs in text[0..limit), A-Z without regard to case.
void mark(const std::string& text, std::size_t limit, std::string term, std::vector<bool>& mask,
          std::size_t offset) {
  if (term.find_first_not_of(' ') == std::string::npos) return;
  for (char& c : term) c = lower(c);
  for (std::size_t at = 0; at + term.size() <= limit; ++at) {
    bool same = true;
    for (std::size_t k = 0; k < term.size() && same; ++k) same = lower(text[at + k]) == term[k];
    if (same)
      for (std::size_t k = 0; k < term.size(); ++k) mask[offset + at + k] = true;
  }
}

// The entry lines as written: cut to 79 columns.
std::set<std::string> entry_lines() {
  std::set<std::string> lines;
  std::size_t at = kList.find("DOSUTIL");
  while (at < kList.size()) {
    const std::size_t end = kList.find("\r\n", at);
    lines.insert(kList.substr(at, std::min<std::size_t>(end - at, 79)));
    at = end + 2;
  }
  return lines;
}

struct Terms {
  std::vector<std::string> search;  // with blanks where the space character stood
  std::vector<std::string> others;  // include and oinclude texts
  bool name_only = false;
};

// What the test expects lit in the plain output: in entry lines only, each term's places.
std::vector<bool> expected_mask(const std::string& plain, const Terms& terms) {
  static const std::set<std::string> entries = entry_lines();
  std::vector<bool> mask(plain.size(), false);
  std::size_t at = 0;
  while (at < plain.size()) {
    std::size_t end = plain.find("\r\n", at);
    if (end == std::string::npos) end = plain.size();
    const std::string line = plain.substr(at, end - at);
    if (entries.count(line) != 0) {
      for (const auto& t : terms.others) mark(line, line.size(), t, mask, at);
      if (!terms.name_only) {
        for (const auto& t : terms.search) mark(line, line.size(), t, mask, at);
      } else if (line[0] != ' ') {
        const std::size_t dot = line.find('.');
        for (const auto& t : terms.search) mark(line, dot, t, mask, at);
      }
    }
    at = end + 2;
  }
  return mask;
}

class Colour : public ZebRun {
 protected:
  void SetUp() override {
    ZebRun::SetUp();
    write_file("dos.lst", kList);
    write_file("ZEB.ZEB", "areasign=AREA\nshowareanames\n");
  }
};

TEST_F(Colour, EveryPlaceOfATermIsFramedAndNothingElse) {
  struct Case {
    std::vector<std::string> args;
    Terms terms;
  };
  const Case cases[] = {
      // Touching places make one run; "DO" cut off at the 79th column is not lit.
      {{"dos"}, {{"dos"}, {}}},
      {{"dos", "os_u"}, {{"dos", "os u"}, {}}},              // overlapping ones too
      {{"dos", "-iview", "-i_"}, {{"dos"}, {"view", " "}}},  // a term of blanks lights nothing
      {{"zip", "-oshell", "-onix"}, {{"zip"}, {"shell", "nix"}}},
      {{"-f", "dos", "-iund"}, {{"dos"}, {"und"}, true}},  // in the name only, before the '.'
      {{"-f", "ell", "-s+"}, {{"ell"}, {}, true}},
      {{"x"}, {{"x"}, {}}},
      {{"MIT_DOS", "-s_"}, {{"mit dos"}, {}}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"dos.lst"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::vector<std::string> never = args, always = args;
    never.push_back("--color=never");
    always.push_back("--color=always");
    std::string where;
    for (const auto& a : c.args) where += a + " ";
    const RunResult plain = run(never);
    const RunResult lit = run(always);
    ASSERT_GT(plain.status, 0) << where;
    EXPECT_EQ(plain.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(lit.status, plain.status);
    const Lit l = unframe(lit.out, "01;31");
    EXPECT_TRUE(l.well_formed) << where;
    EXPECT_FALSE(l.touching) << where;
    EXPECT_EQ(l.plain, plain.out) << where;
    EXPECT_EQ(l.mask, expected_mask(l.plain, c.terms)) << where;
  }
}

TEST_F(Colour, TheTermOnlyInTheDescriptionIsNotLitUnderFileNameSearch) {
  const RunResult r = run({"dos.lst", "-f", "readme", "-izip", "--color=always", "-c"});
  EXPECT_EQ(
      r.out,
      crlf(std::string(79, '=') + "\nDatei: dos.lst\n" + std::string(79, '-') +
           "\n\x1b[01;31mREADME\x1b[m.TXT   10 03.03.95 Liest dos und \x1b[01;31mZip\x1b[m\n" +
           std::string(79, '=') + "\n"));
  // "dos" stands in the description only: the entry is not found, nothing is lit.
  EXPECT_EQ(run({"dos.lst", "-f", "liest", "--color=always", "-c"}).out, "");
}

TEST_F(Colour, MadeAsciiTheTermsAreMadeSoToo) {
  write_file("b.lst",
             "B\x84R.ZIP 1 B\x84r \x8E"
             "pfel\r\n");
  write_file("ZEB.ZEB", "translate_nonascii\ntranslate_umlaute\nnolines\n");
  EXPECT_EQ(run({"b.lst", "\x84", "--color=always"}).out,
            "B\x1b[01;31m"
            "ae\x1b[mR.ZIP 1 B\x1b[01;31m"
            "ae\x1b[mr \x1b[01;31m"
            "Ae\x1b[mpfel\r\n");
  // One byte for one: the term's byte is replaced by its own translation.
  write_file("ZEB.ZEB", "translate_nonascii\nnolines\n");
  EXPECT_EQ(run({"b.lst", "\x84", "--color=always"}).out,
            "B\x1b[01;31m"
            "a\x1b[mR.ZIP 1 B\x1b[01;31m"
            "a\x1b[mr \x1b[01;31m"
            "A\x1b[mpfel\r\n");
}

TEST_F(Colour, TheOutputFileIsNeverColoured) {
  write_file("ZEB.ZEB", "screenoutput\n");
  const RunResult r = run({"dos.lst", "shell", "-dout.txt", "--color=always"});
  EXPECT_NE(r.out.find("\x1b[01;31mShell\x1b[m"), std::string::npos);
  const std::string file = read_file("out.txt");
  run({"dos.lst", "shell", "-dout.txt", "--color=never"});
  EXPECT_EQ(file, read_file("out.txt"));
  EXPECT_EQ(file.find('\x1b'), std::string::npos);
  EXPECT_EQ(unframe(r.out, "01;31").plain, file);
}

TEST_F(Colour, WhenAndWhichColourFromTheEnvironment) {
  struct Case {
    std::string option;
    std::optional<std::string> grep_colors, no_color, term;
    std::string sgr;  // "" where nothing is coloured
  };
  const Case cases[] = {
      // Standard output is a pipe here: auto, also without the option, colours nothing.
      {"", std::nullopt, std::nullopt, "xterm", ""},
      {"--color", std::nullopt, std::nullopt, "xterm", ""},
      {"--color=auto", "mt=01;32", std::nullopt, "xterm", ""},
      {"--color=never", std::nullopt, std::nullopt, "xterm", ""},
      // always colours whatever NO_COLOR and TERM say.
      {"--color=always", std::nullopt, "1", "dumb", "01;31"},
      {"--color=always", std::nullopt, std::nullopt, std::nullopt, "01;31"},
      {"--color=always", "mt=01;32", std::nullopt, "xterm", "01;32"},
      {"--color=always", "ms=4:mt=7", std::nullopt, "xterm", "7"},
      {"--color=always", "sl=1:ms=1;33:ln=32", std::nullopt, "xterm", "1;33"},
      {"--color=always", "mt=bold", std::nullopt, "xterm", "01;31"},
      {"--color=always", "ms=", std::nullopt, "xterm", "01;31"},
      {"--color=always", "mt=\x1b[5", std::nullopt, "xterm", "01;31"},
  };
  for (const Case& c : cases) {
    set_env("GREP_COLORS", c.grep_colors);
    set_env("NO_COLOR", c.no_color);
    set_env("TERM", c.term);
    std::vector<std::string> args = {"dos.lst", "shell", "-c"};
    if (!c.option.empty()) args.push_back(c.option);
    const RunResult r = run(args);
    const std::string where = c.option + " " + c.grep_colors.value_or("-");
    if (c.sgr.empty()) {
      EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << where;
    } else {
      EXPECT_NE(r.out.find("\x1b[" + c.sgr + "mShell\x1b[m"), std::string::npos) << where;
    }
  }
}

}  // namespace
}  // namespace zeb::test
