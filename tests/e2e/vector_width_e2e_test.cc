// End-to-end: the same bytes at every vector width, lowered through ZEB_VECTOR_WIDTH: the
// byte-by-byte paths, and those of 16, 32 and 64 bytes where the machine has them, each write
// what the others write, in every output form.
#include <string>
#include <utility>
#include <vector>

#include "zeb_runner.h"

namespace zeb::test {
namespace {

// A list of more than one block: areas, long lines, near misses of the terms, bytes that need
// a glyph, an escape or a translation, CR LF and LF line ends, continuation lines.
std::string mixed_list() {
  const std::string texts[] = {
      "GAMBLE f\x81r DOS \"in Anf\x81hrung\" und back\\slash",
      "game of the year \x01\x1b\x7f mit Steuerzeichen, gam, gme, gamf",
      std::string(70, '-') + " windows am Ende einer langen Zeile " + std::string(40, '='),
      "\xcd\xcd\x84 Rahmen \xba\xc4 und dos_ext, windo, wind0ws",
      "modem-Treiber *7 neu",
  };
  std::string list;
  for (int i = 0; list.size() < (300u << 10); ++i) {
    if (i % 61 == 0) list += i % 122 == 0 ? "AREA Spiele\r\n" : "AREA Utilities\n";
    list += "F" + std::to_string(i) + ".ZIP  " + std::to_string(i % 900) + " 01.01.95 " +
            texts[i % 5] + (i % 2 == 0 ? "\r\n" : "\n");
    if (i % 3 == 0) list += "              weiter mit dos\t" + texts[(i + 2) % 5] + "\r\n";
  }
  return list;
}

class VectorWidths : public ZebRun {};

TEST_F(VectorWidths, EveryWidthWritesWhatByteByByteWrites) {
  write_file("mixed.lst", mixed_list());
  // The config each mode runs with, and its arguments.
  const std::vector<std::pair<std::string, std::vector<std::string>>> modes = {
      {"", {"game"}},
      {"", {"f123", "-f"}},
      {"", {"windows", "--json"}},
      {"", {"dos", "--utf8"}},
      {"", {"game", "dos"}},
      {"", {"game", "modem", "windows"}},
      {"", {"dos", "-#=AREA", "-#ispiele", "-#n"}},
      {"", {"mit", "--color=always", "-ofahrung", "-oyear"}},
      {"neufsign=*#\n", {"_", "-n"}},
      {"translate_nonascii\n", {"dos"}},
      {"translate_nonascii\ntranslate_umlaute\n", {"dos", "--json"}},
  };
  for (auto [config, args] : modes) {
    write_file("ZEB.ZEB", config);
    args.insert(args.begin(), "mixed.lst");
    if (config.empty()) args.push_back("-c");
    set_env("ZEB_VECTOR_WIDTH", "1");
    const RunResult bytes = run(args);
    std::string shown = config;
    for (const std::string& arg : args) shown += " " + arg;
    SCOPED_TRACE(shown);
    EXPECT_GT(bytes.status, 0);
    for (const char* width : {"16", "32", "64"}) {
      set_env("ZEB_VECTOR_WIDTH", width);
      const RunResult wide = run(args);
      EXPECT_TRUE(wide.out == bytes.out)
          << "width " << width << ": " << wide.out.size() << " bytes against " << bytes.out.size();
      EXPECT_EQ(wide.err, bytes.err) << "width " << width;
      EXPECT_EQ(wide.status, bytes.status) << "width " << width;
    }
  }
}

}  // namespace
}  // namespace zeb::test
