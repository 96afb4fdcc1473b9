#include "search/entry_buffer.h"

#include <gtest/gtest.h>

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
