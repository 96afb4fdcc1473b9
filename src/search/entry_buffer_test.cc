#include "search/entry_buffer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace zeb {
namespace {

struct ClassifyCase {
  const char* line;
  bool entry_open;
  LineKind kind;
};

TEST(ClassifyLine, HeadContinuationAndOtherLines) {
  const std::string fourteen(14, ' ');
  const std::string thirteen(13, ' ');
  const std::string cont = fourteen + "x\n";
  const std::string blanks_only = fourteen + "\n";
  const std::string short_indent = thirteen + "text\n";
  const ClassifyCase cases[] = {
      {"ABC.ZIP  text\n", false, LineKind::kHead},     // first '.' at 3, first blank at 7
      {"ABC.ZIP\n", false, LineKind::kOther},          // no blank anywhere
      {"ABCDEFGHI.ZIP 1\n", false, LineKind::kOther},  // first '.' at 9
      {" ABCDEFGH.ZIP 1\n", false, LineKind::kHead},   // leading blank, '.' again at 9
      {"  ABC.ZIP 1\n", false, LineKind::kOther},      // two leading blanks before the name
      {"ab.c d\n", false, LineKind::kHead},            // any short word with a dot
      {"Hallo. Welt\n", false, LineKind::kHead},
      {"Hallo Welt.\n", false, LineKind::kOther},  // blank before the dot
      {cont.c_str(), true, LineKind::kContinuation},
      {cont.c_str(), false, LineKind::kOther},  // nothing to continue
      {blanks_only.c_str(), true, LineKind::kContinuation},
      {short_indent.c_str(), true, LineKind::kOther},
      {"\n", true, LineKind::kOther},
      {"", true, LineKind::kOther},
  };
  for (const auto& c : cases) EXPECT_EQ(classify_line(c.line, c.entry_open), c.kind) << c.line;
}

// The head-line rule as written: the first '.' within the first ten characters, no blank
// after the first character before it; then a leading blank, or the '.' before the tenth
// character and a blank somewhere after it.
bool plain_head_rule(const std::string& line) {
  const std::size_t dot = line.find('.');
  if (dot == std::string::npos || dot >= 10) return false;
  for (std::size_t i = 1; i < dot; ++i)
    if (line[i] == ' ') return false;
  if (line[0] == ' ') return true;
  return dot < 9 && line.find(' ', dot + 1) != std::string::npos;
}

// Lines of every length made of names, dots and blanks, classified as the plain rule says
// (long lines are looked at sixteen bytes at once).
TEST(ClassifyLine, HeadLinesLikeThePlainRule) {
  std::mt19937 rng(13);
  const char alphabet[] = {'A', 'A', 'A', '.', ' ', 'x'};
  for (int round = 0; round < 20000; ++round) {
    std::string line(rng() % 40, 'A');
    for (auto& c : line) c = alphabet[rng() % sizeof alphabet];
    line += '\n';
    const LineKind want = line.compare(0, 14, std::string(14, ' ')) == 0 && line.size() > 14
                              ? LineKind::kOther
                          : plain_head_rule(line) ? LineKind::kHead
                                                  : LineKind::kOther;
    ASSERT_EQ(classify_line(line, false), want) << '"' << line << '"';
  }
}

TEST(EntryBuffer, KeepsThirtyLinesAndPinsThemBeforeTheBlockIsReused) {
  EntryBuffer entry;
  std::string block = "A.ZIP 1 x\n";
  entry.add(block);
  for (int i = 0; i < 40; ++i) entry.add(block);
  EXPECT_EQ(entry.count(), 30u);
  entry.pin();
  block.assign(block.size(), '#');
  EXPECT_EQ(entry.line(0), "A.ZIP 1 x\n");
  EXPECT_EQ(entry.line(29), "A.ZIP 1 x\n");
}

}  // namespace
}  // namespace zeb
