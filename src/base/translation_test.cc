/*
 * Pins down how bytes outside printable ASCII are replaced in area names and entry lines, how a
 * translation file replaces the built-in pairs, and how text is read in pieces. The fixture fills
 * its table with the built-in pairs before each test, and load swaps them for those of a temporary
 * file. Later tests hold translate_entry_line against a simple byte loop over many lengths and
 * capacities.
 */
#include "base/translation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace zeb {
namespace {

// The result is not taken as terminated; the string is built from the returned length. A capacity
// passed in must not exceed the 200 bytes of out.
std::string area_name(const TranslationTable& table, bool umlaute, std::string_view name,
                      std::size_t capacity = 79) {
  char out[200];
  return std::string(out, translate_area_name(table, umlaute, name, out, capacity));
}

// Translates line in a buffer of the given capacity.
std::string entry_line(const TranslationTable& table, bool umlaute, std::string_view line,
                       std::size_t capacity = 199) {
  std::string buffer(line);
  // The line is translated in place and may grow, by umlaut pairs or an added line feed, so the
  // buffer gets the full capacity. It is never made shorter than the line, which would lose input.
  buffer.resize(capacity > line.size() ? capacity : line.size());
  return buffer.substr(0,
                       translate_entry_line(table, umlaute, buffer.data(), line.size(), capacity));
}

class Translation : public ::testing::Test {
 protected:
  void SetUp() override { table_.build_default_table(); }

  // Writes a translation file and loads it into the table.
  void load(std::string_view bytes) {
    std::string path = ::testing::TempDir() + "zebtrans-" + std::to_string(::getpid()) + ".lat";
    {
      // The inner block closes the stream, and so writes out its bytes, before the table opens the
      // file.
      std::ofstream f(path, std::ios::binary);
      f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    table_.load_translation_file(path);
    std::filesystem::remove(path);
  }

  TranslationTable table_;
};

TEST_F(Translation, BuiltInTableHasTheFiftyTwoPairs) {
  const char* from =
      "\xDA\xC0\xD9\xBF\xB3\xC4\xCD\xBA\xC9\xC8\xBC\xBB\xC1\xC2\xCA\xCB\xF8\xAE\xAF\xB4\xB5\xB6"
      "\xC3\xC6\xC7\xCF\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xB7\xB8\xBD\xBE\xB9\xCC\x81\x84\x94\x9A\x8E"
      "\x99\xE0\xE1\xE2\xE4\x9B\xDB\xFE";
  const std::string to = "++++|-=I****--==o<>||I||I=-=-++++++++IIuaoUAOabgec#+";
  ASSERT_EQ(table_.size(), 52u);
  for (std::size_t i = 0; i < 52; ++i) EXPECT_EQ(table_.translate_char(from[i]), to[i]) << i;
  EXPECT_EQ(table_.translate_char('\xC5'), ' ');  // ┼ is not in the table
  EXPECT_EQ(table_.translate_char('A'), ' ');     // nor is any ASCII byte
  TranslationTable empty;
  EXPECT_EQ(empty.translate_char('\xB3'), ' ');
}

TEST_F(Translation, UmlautsAndTheCapitalRule) {
  char out[2];
  ASSERT_TRUE(expand_umlaut('\x9A', 'b', out));
  EXPECT_EQ(std::string(out, 2), "Ue");
  ASSERT_TRUE(expand_umlaut('\x9A', 'B', out));
  EXPECT_EQ(std::string(out, 2), "UE");
  // '[' and every byte above it (signed, so not 0x80..0xFF) give the small letter.
  const struct {
    // The limit lies between 'Z' (0x5A), which gives 'E', and '[' (0x5B), which gives 'e'. 0x84 is
    // -124 as a signed char and so falls on the capital side.
    char next;
    char second;
  } cases[] = {{'[', 'e'}, {'_', 'e'},  {'~', 'e'},    {'Z', 'E'},   {'1', 'E'},
               {' ', 'E'}, {'\n', 'E'}, {'\x84', 'E'}, {'\x7F', 'e'}};
  for (const auto& c : cases) {
    ASSERT_TRUE(expand_umlaut('\x8E', c.next, out));
    EXPECT_EQ(out[1], c.second) << static_cast<int>(c.next);
  }
  ASSERT_TRUE(expand_umlaut('\xE1', 'X', out));
  EXPECT_EQ(std::string(out, 2), "ss");
  ASSERT_TRUE(expand_umlaut('\x84', 'X', out));
  EXPECT_EQ(std::string(out, 2), "ae");
  EXPECT_FALSE(expand_umlaut('\xE0', 'X', out));
}

TEST_F(Translation, AreaNamesKeepControlCharactersAndHaveNoLineEnd) {
  // The literals are split because a following 'e' or 'b' would be read as part of the hex escape.
  // 0xC5 has no pair and gives the second blank before the bar.
  EXPECT_EQ(area_name(table_, false,
                      "\xB3 Gr\x94\xE1"
                      "e\t\x01 \xC5\xB3"),
            "| Grobe\t\x01  |");
  EXPECT_EQ(area_name(table_, true,
                      "\xB3 Gr\x94\xE1"
                      "e \x9A"
                      "bel \x9A"
                      "BEL \x9A"),
            "| Groesse Uebel UEBEL UE");
  // The result is cut at the capacity, also in the middle of an umlaut.
  EXPECT_EQ(area_name(table_, true, "ab\x84", 3), "aba");
}

TEST_F(Translation, EntryLinesLoseControlCharactersAndEndWithLf) {
  // Tab and 0x7F have no pair and become blanks; 0xC9 becomes '*'. The line feed ends the line and
  // is not looked up.
  EXPECT_EQ(entry_line(table_, false,
                       "A.ZIP\t1 Gr\x94\xE1"
                       "e\x7F\xC9\n"),
            "A.ZIP 1 Grobe *\n");
  EXPECT_EQ(entry_line(table_, true,
                       "A.ZIP 1 \x8E"
                       "rger \x8E"
                       "RGER \x99\n"),
            "A.ZIP 1 Aerger AERGER OE\n");
  EXPECT_EQ(entry_line(table_, false, std::string("A.ZIP 1 ohne Ende")), "A.ZIP 1 ohne Ende\n");
}

TEST_F(Translation, EntryLineNeverOutgrowsItsCapacity) {
  std::string line = "A.ZIP " + std::string(193, '\x84');  // 199 bytes, no LF
  // Expanded in full, the line would need 6 + 386 characters and a line feed. The result holds 198
  // characters, the first 6 and 96 whole pairs, and then the line feed.
  std::string out = entry_line(table_, true, line, 199);
  ASSERT_EQ(out.size(), 199u);
  EXPECT_EQ(out.substr(0, 8), "A.ZIP ae");
  EXPECT_EQ(out.back(), '\n');
  EXPECT_EQ(entry_line(table_, true, "\x84\x84\n", 4), "aea\n");
}

TEST_F(Translation, FileReplacesTheBuiltInPairs) {
  load("; Kommentar\r\n\xB3=!\r\nxy\r\n\xCD==\r\n\xC4=\r\n;=x\n\xB3=?\n\xC9=*zu lang\n\n");
  // Counted are 0xB3 twice, 0xCD, 0xC4 and 0xC9: a repeated byte takes up a place although its '?'
  // is not returned. The line without '=' and the empty line add nothing.
  EXPECT_EQ(table_.size(), 5u);
  EXPECT_EQ(table_.translate_char('\xB3'), '!');  // the first pair wins
  EXPECT_EQ(table_.translate_char('\xCD'), '=');
  EXPECT_EQ(table_.translate_char('\xC4'), '\n');  // "X=" maps to the line end
  EXPECT_EQ(table_.translate_char('\xC9'), '*');
  EXPECT_EQ(table_.translate_char(';'), ' ');     // a ';' line is a comment
  EXPECT_EQ(table_.translate_char('\xBA'), ' ');  // the built-in pairs are gone
}

TEST_F(Translation, FileOfCommentsEmptiesTheTable) {
  // A file that opens but holds no pair still replaces the built-in ones, unlike the missing file
  // in the next test.
  load(";\xB3=|\n; nur Kommentare\n");
  EXPECT_EQ(table_.size(), 0u);
  EXPECT_EQ(table_.translate_char('\xB3'), ' ');
}

TEST_F(Translation, MissingFileOrDirectoryKeepsTheTable) {
  table_.load_translation_file("/nonexistent/ZEBTRANS.LAT");
  EXPECT_EQ(table_.size(), 52u);
  table_.load_translation_file(::testing::TempDir());
  EXPECT_EQ(table_.size(), 52u);
}

TEST_F(Translation, AtMostTwoHundredPairs) {
  std::string file;
  // Repeated pairs count too, so one line written 250 times is enough to reach the limit; the
  // surplus 50 are dropped.
  for (int i = 0; i < 250; ++i) file += "x=y\n";
  load(file);
  EXPECT_EQ(table_.size(), 200u);
}

TEST(TextPiece, PiecesOf199AndCrLf) {
  std::string path = ::testing::TempDir() + "piece-" + std::to_string(::getpid());
  {
    std::ofstream f(path, std::ios::binary);
    // The first line has 198 characters and a line feed, exactly 199 once the CR is dropped. The
    // second has 200 and comes back as 199 characters, then one with its line feed.
    f << std::string(198, 'a') << "\r\n"
      << std::string(200, 'b') << "\r\nc\rd\r\n"
      << "e";
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  std::string piece;
  ASSERT_TRUE(read_text_piece(file, piece));
  EXPECT_EQ(piece, std::string(198, 'a') + "\n");  // CR LF counts as one LF
  ASSERT_TRUE(read_text_piece(file, piece));
  EXPECT_EQ(piece, std::string(199, 'b'));
  ASSERT_TRUE(read_text_piece(file, piece));
  EXPECT_EQ(piece, "b\n");
  ASSERT_TRUE(read_text_piece(file, piece));
  EXPECT_EQ(piece, "c\rd\n");  // a CR not before an LF stays
  ASSERT_TRUE(read_text_piece(file, piece));
  EXPECT_EQ(piece, "e");
  EXPECT_FALSE(read_text_piece(file, piece));
  std::fclose(file);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace zeb

namespace zeb {
namespace {

TEST(TranslateEntryLine, BytesToReplaceAtEveryPlaceOfACopiedRun) {
  TranslationTable table;
  table.build_default_table();
  // Twenty-four places put the odd byte at every offset of a 16-byte block and in the 8 bytes
  // behind it.
  for (std::size_t pos = 0; pos < 24; ++pos) {
    for (char odd : {'\x84', '\x7f', '\x1f', '\t', '\xcd'}) {
      std::string text(24, 'a');
      text[pos] = odd;
      std::string expected = text;
      expected[pos] = table.translate_char(odd);
      char line[200];
      text.copy(line, text.size());
      line[text.size()] = '\n';
      std::size_t n = translate_entry_line(table, false, line, text.size() + 1, 199);
      EXPECT_EQ(std::string(line, n), expected + "\n") << pos << ' ' << int(odd);
    }
  }
}

// The rule written out byte by byte, to hold the fast paths against.
std::string plain_translation(const TranslationTable& table, bool umlaute, std::string_view line,
                              std::size_t capacity) {
  std::string out;
  // The last place is kept for the line feed: capacity 8 takes at most 7 characters.
  for (std::size_t i = 0; i < line.size() && line[i] != '\n' && out.size() + 1 < capacity; ++i) {
    auto b = static_cast<unsigned char>(line[i]);
    char pair[2];
    if (b >= 0x20 && b <= 0x7E) {
      out += line[i];
    } else if (umlaute && expand_umlaut(line[i], i + 1 < line.size() ? line[i + 1] : '\n', pair)) {
      out += pair[0];
      // A pair is cut in half when only the place of the line feed is left.
      if (out.size() + 1 < capacity) out += pair[1];
    } else {
      out += table.translate_char(line[i]);
    }
  }
  return out + "\n";
}

TEST(TranslateEntryLine, AgreesWithThePlainRuleForMixedLinesAndCuts) {
  TranslationTable table;
  table.build_default_table();
  const std::string odd = "\x84\xcd\r\x9a\t\xe1\x7f";
  for (bool umlaute : {false, true}) {
    for (std::size_t length : {5u, 15u, 16u, 17u, 31u, 40u, 79u, 80u, 120u}) {
      for (std::size_t capacity : {8u, 17u, 80u, 199u}) {
        for (std::size_t seed = 0; seed < 12; ++seed) {
          std::string text;
          // 7 and 11 share no factor, so one place in every 11 gets an odd byte and the seed
          // shifts it: places 0, 11, 22 for seed 0, places 9, 20, 31 for seed 1.
          for (std::size_t i = 0; i < length; ++i)
            text += (i * 7 + seed * 3) % 11 == 0 ? odd[(i + seed) % odd.size()] : 'a' + i % 26;
          if (seed % 2 == 0) text += '\n';
          std::string buffer = text;
          buffer.resize(std::max<std::size_t>(capacity, text.size()));
          std::size_t n =
              translate_entry_line(table, umlaute, buffer.data(), text.size(), capacity);
          EXPECT_EQ(buffer.substr(0, n), plain_translation(table, umlaute, text, capacity))
              << umlaute << ' ' << length << ' ' << capacity << ' ' << seed;
        }
      }
    }
  }
}

TEST(TranslationTable, FirstPairForAByteWinsAndClearBlanksAll) {
  TranslationTable table;
  table.build_default_table();
  EXPECT_EQ(table.translate_char('\xcd'), '=');
  EXPECT_EQ(table.translate_char('\xc5'), ' ');
  // Asked through translate_char, since size() would not show a character left behind for lookups.
  table.clear();
  EXPECT_EQ(table.translate_char('\xcd'), ' ');
}

}  // namespace
}  // namespace zeb
