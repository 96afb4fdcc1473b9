#include "search/matcher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/case_fold.h"
#include "base/run_plan.h"
#include "search/entry_buffer.h"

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

// '#' stands for the ten digits alone: the bytes just below and above them are none.
TEST(SignChar, HashIsEveryDigitAndNothingBeside) {
  const std::pair<char, bool> cases[] = {{'0', true}, {'9', true}, {'/', false}, {':', false}};
  for (const auto& [line_char, matches] : cases)
    EXPECT_EQ(sign_char_matches(line_char, '#', '_'), matches) << line_char;
}

// Matches one entry with the terms of the settings as they are now.
class Match : public ::testing::Test {
 protected:
  bool match(const std::vector<std::string>& lines) {
    lines_ = lines;
    entry_.clear();
    for (const auto& line : lines_) entry_.add(line);
    return EntryMatcher(settings_).match(entry_);
  }

  RunPlan& s() { return settings_; }

  RunPlan settings_;
  EntryBuffer entry_;
  std::vector<std::string> lines_;
};

TEST_F(Match, TermsAndFilters) {
  s().such.add("dos");
  s().such.add("shell");
  EXPECT_TRUE(match({"4DOS.ZIP 1 4DOS Shell\n"}));
  EXPECT_FALSE(match({"PK.ZIP 1 Packer\n"}));
  EXPECT_FALSE(match({}));  // no entry open

  s().include.add("VIEW");
  EXPECT_FALSE(match({"4DOS.ZIP 1 4DOS\n"}));
  EXPECT_TRUE(match({"4DOS.ZIP 1 4DOS\n", "              mit view\n"}));
  s().exclude.add("norton");
  EXPECT_FALSE(match({"4DOS.ZIP 1 4DOS view\n", "              Norton\n"}));
  s().oinclude.add("neu");
  s().oinclude.add("new");
  EXPECT_FALSE(match({"4DOS.ZIP 1 4DOS view\n"}));
  EXPECT_TRUE(match({"4DOS.ZIP 1 4DOS view NEW\n"}));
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
  s().space = '_';
  s().such.add(" ");
  s().neufsign.add("*#");
  s().neufsign.add("_NEU");
  EXPECT_TRUE(match({"A.ZIP 1 01.01.95*7 text\n"}));
  EXPECT_TRUE(match({"A.ZIP 1 NEU text\n"}));
  EXPECT_FALSE(match({"A.ZIP 1 neu text\n"}));
  EXPECT_FALSE(match({"A.ZIP 1 text\n", "              *1 NEU\n"}));
  EXPECT_FALSE(match({"A.ZIP 1 *x\n"}));
  for (const auto& [after, found] : {std::pair{'0', true}, {'9', true}, {'/', false}, {':', false}})
    EXPECT_EQ(match({std::string("A.ZIP 1 *") + after + " text\n"}), found) << after;
}

// The places lit in a written line, as a string of '^' under each lit byte.
std::string lit_places(const RunPlan& plan, std::string_view line, bool head) {
  std::uint64_t lit[4] = {};
  MatchPlaces(plan, nullptr).mark(line, head ? line.size() : 0, lit);
  std::string marks;
  for (std::size_t i = 0; i < line.size(); ++i) marks += lit[i / 64] >> (i % 64) & 1 ? '^' : ' ';
  return marks;
}

TEST_F(Match, PlacesAsTheMatcherComparesThem) {
  s().such.add("dos");
  s().such.add("os b");
  s().include.add(" ");  // a term of blanks lights nothing
  EXPECT_EQ(lit_places(settings_, "4DOS.ZIP 1 dos box, Dos\n", true), " ^^^       ^^^^^    ^^^ ");
  // Under the file-name search a search term lights the name only, include texts anywhere.
  s().filenamesuche = true;
  s().include.clear();
  s().include.add("zip");
  EXPECT_EQ(lit_places(settings_, "4DOS.ZIP 1 dos zip\n", true), " ^^^ ^^^       ^^^ ");
  EXPECT_EQ(lit_places(settings_, "              dos\n", false), "                  ");
  // Only in the text before the '.', or in the whole line when it has none.
  s().such.clear();
  s().include.clear();
  s().such.add("dos ");
  EXPECT_EQ(lit_places(settings_, "4DOS.ZIP 1 dos x\n", true), "                 ");
  EXPECT_EQ(lit_places(settings_, "4DOS ZIP dos \n", true), " ^^^^    ^^^^ ");
}

// The lines of an entry are marked in one go: the head line's name only in the head line, a
// term with an LF within a line only, never from one line into the next.
TEST_F(Match, PlacesInTheLinesOfAnEntry) {
  const std::string lines = "DOS.ZIP 1 dos\n dos\nx dos\n";
  auto marks = [&](std::size_t head_size) {
    std::uint64_t lit[1] = {};
    const bool any = MatchPlaces(settings_, nullptr).mark(lines, head_size, lit);
    std::string shown;
    for (std::size_t i = 0; i < lines.size(); ++i) shown += lit[0] >> i & 1 ? '^' : ' ';
    return (any ? "+" : "-") + shown;
  };
  s().such.add("dos");
  EXPECT_EQ(marks(14), "+^^^       ^^^  ^^^   ^^^ ");
  s().filenamesuche = true;
  EXPECT_EQ(marks(14), "+^^^                      ");
  EXPECT_EQ(marks(0), "-                         ");
  s().filenamesuche = false;
  s().such.clear();
  s().include.add("s\n");
  s().oinclude.add("s\n ");  // reaches into the next line only
  EXPECT_EQ(marks(14), "+            ^^   ^^    ^^");
  s().include.clear();
  EXPECT_EQ(marks(14), "-                         ");
}

}  // namespace
}  // namespace zeb
