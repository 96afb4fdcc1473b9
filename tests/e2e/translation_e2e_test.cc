// End-to-end: code page 437 made ASCII in entries and area names, with the built-in table,
// the umlaut expansion and a ZEBTRANS.LAT beside the program. Exact bytes.
#include <string>
#include <vector>

#include "zeb_runner.h"

namespace zeb::test {
namespace {

const std::string kDash(79, '-');

// A boxed heading holding umlauts and a tab, and an entry with umlauts, a tab, ┼ and ╔═╗.
const char kList[] =
    "\xDA\xC4\xC4\xBF\r\n"
    "\xB3 Area 1: \x9A"
    "bersicht \x8E"
    "RGER\t\x9A\r\n"
    "\xC0\xC4\xC4\xD9\r\n"
    "A.ZIP 1 Gr\x94\xE1"
    "e \x9A"
    "bel \x9A"
    "BEL\t\xC5\xC9\xCD\xBB \x9A\r\n";

const std::string kHeading =
    "\xB3 Area 1: \x9A"
    "bersicht \x8E"
    "RGER\t\x9A";
const std::string kEntry =
    "A.ZIP 1 Gr\x94\xE1"
    "e \x9A"
    "bel \x9A"
    "BEL\t\xC5\xC9\xCD\xBB \x9A";

std::string block(const std::string& name) {
  return kDash + "\n" + name + "\n" + kDash + "\n";
}

class Translate : public ZebRun {
 protected:
  void SetUp() override {
    ZebRun::SetUp();
    write_file("liste.lst", kList);
  }

  // Searches "gr" with the area sign "│ Area", area names shown, no frame lines.
  std::string search(const std::string& keys) {
    write_file("ZEB.ZEB", "areasign=\xB3 Area\nshowareanames\nnolines\n" + keys);
    return run({"liste.lst", "gr"}).out;
  }
};

TEST_F(Translate, NothingIsTranslatedByDefault) {
  EXPECT_EQ(search(""), crlf(block(kHeading) + kEntry + "\n"));
  EXPECT_EQ(search("translate_umlaute\n"), crlf(block(kHeading) + kEntry + "\n"));
}

TEST_F(Translate, BuiltInTable) {
  // Area names keep the tab; entry lines lose it. ┼ is not in the table: a blank.
  EXPECT_EQ(search("translate_nonascii\n"),
            crlf(block("| Area 1: Ubersicht ARGER\tU") + "A.ZIP 1 Grobe Ubel UBEL  *=* U\n"));
}

TEST_F(Translate, UmlautsKeepTheCaseOfTheirWord) {
  // Ü before a small letter is "Ue", before a capital or at the end of the line "UE".
  EXPECT_EQ(
      search("translate_nonascii\ntranslate_umlaute\n"),
      crlf(block("| Area 1: Uebersicht AERGER\tUE") + "A.ZIP 1 Groesse Uebel UEBEL  *=* UE\n"));
}

TEST_F(Translate, AreaFiltersSeeTheHeadingAsRead) {
  EXPECT_EQ(
      search("translate_nonascii\ntranslate_umlaute\nareaexclude=*\n"
             "areainclude=\x9A"
             "BERSICHT\n"),
      crlf(block("| Area 1: Uebersicht AERGER\tUE") + "A.ZIP 1 Groesse Uebel UEBEL  *=* UE\n"));
  EXPECT_EQ(search("translate_nonascii\ntranslate_umlaute\nareaexclude=*\n"
                   "areainclude=uebersicht\n"),
            "");
}

TEST_F(Translate, TranslationFileReplacesTheTable) {
  write_file("ZEBTRANS.LAT", "; eigene Paare\r\n\xB3=!\r\n\xC9=<\r\n\xBB=>\r\n\x9A=Y\r\n");
  EXPECT_EQ(search("translate_nonascii\n"),
            crlf(block("! Area 1: Ybersicht  RGER\tY") + "A.ZIP 1 Gr  e Ybel YBEL  < > Y\n"));
}

TEST_F(Translate, TranslationFileOfCommentsBlanksEveryNonAsciiByte) {
  write_file("zebtrans.lat", "; nur Kommentare\n;\xB3=|\n");
  EXPECT_EQ(search("translate_nonascii\n"),
            crlf(block("  Area 1:  bersicht  RGER\t ") + "A.ZIP 1 Gr  e  bel  BEL       \n"));
  // The umlaut expansion does not use the table.
  EXPECT_EQ(
      search("translate_nonascii\ntranslate_umlaute\n"),
      crlf(block("  Area 1: Uebersicht AERGER\tUE") + "A.ZIP 1 Groesse Uebel UEBEL      UE\n"));
}

TEST_F(Translate, ExpandedUmlautsArePushedPastTheCut) {
  write_file("liste.lst", "B.ZIP 1 " + std::string(70, 'x') + "\x84yz\n");
  write_file("ZEB.ZEB", "translate_nonascii\ntranslate_umlaute\nnolines\n");
  EXPECT_EQ(run({"liste.lst", "b.zip"}).out, crlf("B.ZIP 1 " + std::string(70, 'x') + "a\n"));
}

}  // namespace
}  // namespace zeb::test
