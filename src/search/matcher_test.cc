#include "search/matcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/case_fold.h"
#include "driver/memory_program.h"

namespace zeb {
namespace {

TEST(ContainsFolded, OnlyAsciiLettersAreFolded) {
  EXPECT_TRUE(contains_folded("4DOS Shell\n", "4dos"));
  EXPECT_TRUE(contains_folded("4dos shell\n", "4DOS"));
  EXPECT_TRUE(contains_folded("abc", ""));
  EXPECT_FALSE(
      contains_folded("\x8e"
                      "rger",
                      "\x84rger"));  // Ä is not ä
  EXPECT_TRUE(contains_folded("\x84rger", "\x84RGER"));
  EXPECT_FALSE(contains_folded("ab", "abc"));
  EXPECT_TRUE(contains_folded(std::string("a\0b", 3), std::string("\0B", 2)));
}

// Every length of text and every place of the term, against a plain byte-by-byte search:
// the wide compares must neither miss the first or last places nor read past the text.
TEST(ContainsFolded, FindsTheTermAtEveryPlace) {
  const std::string terms[] = {
      "x", "Zq", "4dos", "[a]", std::string("z\x8e", 2), "abcdefghijklmnopqrstuvw"};
  for (const auto& term : terms) {
    for (std::size_t size = 0; size <= 70; ++size) {
      for (std::size_t at = 0; at + term.size() <= size; ++at) {
        std::string text(size, '-');
        for (std::size_t i = 0; i < term.size(); ++i) text[at + i] = upper_ascii(term[i]);
        std::vector<char> exact(text.begin(), text.end());  // no bytes beyond the text
        EXPECT_TRUE(contains_folded({exact.data(), exact.size()}, term))
            << term << " " << size << " " << at;
        text[at + term.size() - 1] ^= 0x40;
        EXPECT_FALSE(contains_folded(text, term)) << term << " " << size << " " << at;
      }
    }
  }
}

TEST(SignChar, SpaceHashAndExactBytes) {
  EXPECT_TRUE(sign_char_matches(' ', '_', '_'));
  EXPECT_FALSE(sign_char_matches('_', '_', '_'));
  EXPECT_TRUE(sign_char_matches('7', '#', '_'));
  EXPECT_FALSE(sign_char_matches('x', '#', '_'));
  EXPECT_FALSE(sign_char_matches('n', 'N', '_'));
}

// Runs match_entry on one entry with the given settings.
class Match : public ::testing::Test {
 protected:
  bool match(const std::vector<std::string>& lines) {
    lines_ = lines;
    program_.entry.clear();
    for (const auto& line : lines_) program_.entry.add(line);
    return match_entry(program_);
  }

  Settings& s() { return program_.settings; }

  MemoryProgram<> memory_;
  Program& program_ = memory_.program;
  std::vector<std::string> lines_;
};

TEST_F(Match, TermsFiltersAndCounting) {
  s().such.add("dos");
  s().such.add("shell");
  EXPECT_TRUE(match({"4DOS.ZIP 1 4DOS Shell\n"}));
  EXPECT_EQ(program_.run.found_count, 1);  // one entry, however many terms hit
  EXPECT_FALSE(match({"PK.ZIP 1 Packer\n"}));

  s().include.add("VIEW");
  EXPECT_FALSE(match({"4DOS.ZIP 1 4DOS\n"}));
  EXPECT_TRUE(match({"4DOS.ZIP 1 4DOS\n", "              mit view\n"}));
  s().exclude.add("norton");
  EXPECT_FALSE(match({"4DOS.ZIP 1 4DOS view\n", "              Norton\n"}));
  s().oinclude.add("neu");
  s().oinclude.add("new");
  EXPECT_FALSE(match({"4DOS.ZIP 1 4DOS view\n"}));
  EXPECT_TRUE(match({"4DOS.ZIP 1 4DOS view NEW\n"}));
  EXPECT_EQ(program_.run.found_count, 3);
}

TEST_F(Match, FileNameSearchStillFiltersAllLines) {
  s().filenamesuche = true;
  s().such.add("4dos");
  s().such.add("zip");
  s().include.add("zweite");
  EXPECT_FALSE(match({"4DOS.ZIP 1 text\n"}));
  EXPECT_TRUE(match({"4DOS.ZIP 1 text\n", "              zweite\n"}));
  s().such.clear();
  s().such.add("zip");
  EXPECT_FALSE(match({"4DOS.ZIP 1 zip\n", "              zweite\n"}));
}

TEST_F(Match, NewFileSignsOnTheHeadLineOnly) {
  s().neufiles = true;
  s().such.add(" ");
  s().neufsign.add("*#");
  s().neufsign.add("_NEU");
  EXPECT_TRUE(match({"A.ZIP 1 01.01.95*7 text\n"}));
  EXPECT_TRUE(match({"A.ZIP 1 NEU text\n"}));
  EXPECT_FALSE(match({"A.ZIP 1 neu text\n"}));
  EXPECT_FALSE(match({"A.ZIP 1 text\n", "              *1 NEU\n"}));
  EXPECT_FALSE(match({"A.ZIP 1 *x\n"}));
}

TEST_F(Match, AreaNotAllowed) {
  s().such.add("a");
  program_.areas.area_allowed = false;
  EXPECT_FALSE(match({"A.ZIP 1 a\n"}));
  EXPECT_EQ(program_.run.found_count, 0);
}

}  // namespace
}  // namespace zeb
