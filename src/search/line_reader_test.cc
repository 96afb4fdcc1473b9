#include "search/line_reader.h"

#include <gtest/gtest.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

namespace zeb {
namespace {

struct CutCase {
  std::string text;
  bool at_eof;
  bool whole;
  std::size_t raw_size;
  std::string line;  // after the CR rule
};

TEST(CutPiece, LineEndsPiecesAndTheCrRule) {
  const std::string long_line = std::string(450, 'x') + "\n";
  const std::string cr_last = std::string(198, 'y') + "\r" + "zz\n";
  const CutCase cases[] = {
      {"A.ZIP 1 x\nB", false, true, 10, "A.ZIP 1 x\n"},
      {"A.ZIP 1 x\r\nB", false, true, 11, "A.ZIP 1 x\n"},
      {"\r\nB", false, true, 2, "\r\n"},      // a CR in the first position stays
      {"ab\rcd\nB", false, true, 6, "ab\n"},  // the rest of the line is dropped
      {"a\r\r\nB", false, true, 4, "a\n"},
      {"\nB", false, true, 1, "\n"},
      {long_line, false, true, 199, std::string(199, 'x')},
      {cr_last, false, true, 199, std::string(198, 'y') + "\n"},
      {"no end yet", false, false, 0, ""},
      {"last line", true, true, 9, "last line"},
      {"", true, false, 0, ""},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    BreakMap breaks;
    breaks.map(text.data(), text.data() + text.size());
    Piece piece;
    ASSERT_EQ(cut_piece(text.data(), text.data() + text.size(), c.at_eof, piece, breaks), c.whole)
        << c.text;
    if (!c.whole) continue;
    EXPECT_EQ(piece.raw_size, c.raw_size) << c.text;
    EXPECT_EQ(piece_line(piece), c.line) << c.text;
  }
}

// Lines of every length up to past the piece limit, ended by LF, by CR LF or not yet ended:
// the map's whole words and its short last one give the same line end.
TEST(CutPiece, EveryLineLength) {
  for (std::size_t length = 1; length <= 210; ++length) {
    for (const char* end : {"\n", "\r\n", ""}) {
      // Nothing readable past the text: the last step must not look beyond it.
      const std::string text = std::string(length, 'x') + end;
      std::vector<char> exact(text.begin(), text.end());
      BreakMap breaks;
      breaks.map(exact.data(), exact.data() + exact.size());
      Piece piece;
      const bool whole = cut_piece(exact.data(), exact.data() + exact.size(), false, piece, breaks);
      const std::size_t ended = length + std::string_view(end).size();
      if (length >= kMaxLine) {
        ASSERT_TRUE(whole) << length;
        EXPECT_EQ(piece.raw_size, kMaxLine) << length;
      } else if (*end == '\0') {
        EXPECT_FALSE(whole) << length;
      } else {
        ASSERT_TRUE(whole) << length << end;
        EXPECT_EQ(piece.raw_size, ended < kMaxLine ? ended : kMaxLine) << length;
        EXPECT_EQ(piece.size, length + 1) << length;
      }
    }
  }
}

// The map answers as a search of the bytes would, from every place to places near and far
// (across the 64-byte words), also after CRs have been turned into LFs.
TEST(BreakMap, AnswersLikeASearchOfTheBytes) {
  std::mt19937 rng(7);
  std::string text(1000, 'a');
  for (auto& c : text) c = rng() % 10 == 0 ? '\n' : rng() % 20 == 0 ? '\r' : 'a';
  BreakMap breaks;
  breaks.map(text.data(), text.data() + text.size());
  for (std::size_t i = 0; i < text.size(); i += 7)
    if (text[i] == '\r') text[i] = '\n';  // as the CR rule does to lines cut
  const char* base = text.data();
  for (std::size_t from = 0; from <= text.size(); ++from) {
    for (std::size_t to : {from, from + 1, from + 63, from + 64, from + 200, text.size()}) {
      if (to > text.size()) continue;
      const char* next = base + from;
      while (next < base + to && *next != '\n' && *next != '\r') ++next;
      ASSERT_EQ(breaks.next(base + from, base + to), next) << from << ' ' << to;
      const char* lf =
          to > from ? static_cast<const char*>(memrchr(base + from, '\n', to - from)) : nullptr;
      ASSERT_EQ(breaks.last_line_feed(base + from, base + to), lf) << from << ' ' << to;
    }
  }
}

// Every line start of text, found by cutting forward from its beginning.
std::vector<const char*> forward_starts(std::string& text, const BreakMap& breaks) {
  std::vector<const char*> starts;
  char* p = text.data();
  Piece piece;
  while (cut_piece(p, text.data() + text.size(), true, piece, breaks)) {
    starts.push_back(p);
    p += piece.raw_size;
  }
  return starts;
}

TEST(PreviousPiece, WalksBackOverTheSameLinesAsReadingForward) {
  std::string text = "A.ZIP 1\r\n" + std::string(450, 'a') + "\n\n" + std::string(199, 'b') + "\n" +
                     std::string(398, 'c') + "\n" + std::string(198, 'd') + "\r\nshort\n" +
                     "cr\rinside\n" + std::string(200, 'e');
  BreakMap breaks;
  breaks.map(text.data(), text.data() + text.size());
  std::vector<const char*> starts = forward_starts(text, breaks);
  ASSERT_EQ(starts.size(), 16u);
  for (std::size_t floor = 0; floor < starts.size(); ++floor) {
    for (std::size_t i = starts.size() - 1; i > floor; --i)
      EXPECT_EQ(previous_piece(starts[i], starts[floor], breaks), starts[i - 1])
          << i << " above " << floor;
  }
  const char* end = text.data() + text.size();
  // Of the 200 e's at the end, 199 make a whole line; fewer make none without the list's end.
  EXPECT_EQ(first_open_piece(starts[0], end, false, breaks), starts.back());
  EXPECT_EQ(first_open_piece(starts[0], end - 1, false, breaks), end - 1);
  EXPECT_EQ(first_open_piece(starts[0], end - 2, false, breaks), starts[starts.size() - 2]);
  EXPECT_EQ(first_open_piece(starts[0], end - 2, true, breaks), end - 2);
}

}  // namespace
}  // namespace zeb
