#include "search/packed_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/case_fold.h"
#include "base/settings.h"

namespace zeb {
namespace {

struct Term {
  std::string text;
  bool fold;
};

// The first place where any term starts, byte by byte.
const char* plain_find(std::string_view text, const std::vector<Term>& terms) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    for (const auto& term : terms) {
      if (at + term.text.size() > text.size()) continue;
      bool same = true;
      for (std::size_t i = 0; i < term.text.size() && same; ++i) {
        char a = text[at + i], b = term.text[i];
        same = term.fold ? kFold(a) == kFold(b) : a == b;
      }
      if (same) return text.data() + at;
    }
  }
  return nullptr;
}

// Term sets with shared beginnings, terms shorter than the looked-at bytes, more terms than
// buckets, and exact terms beside folded ones, in texts of every length up to 120 drawn from
// the terms' own letters in both cases.
TEST(PackedScan, FindsTheFirstPlaceOfAnyTermLikeAPlainSearch) {
  const std::vector<std::vector<Term>> sets = {
      {{"4dos", true}, {"windows", true}, {"modem", true}, {"zyxel", true}, {"desqview", true}},
      {{"Area", false}, {"Bereich", false}, {"Filearea", false}, {"File_Area", false}},
      {{"ab", true}, {"x", true}, {"abc", false}},
      {{"a1", true},
       {"b2", true},
       {"c3", true},
       {"d4", true},
       {"e5", true},
       {"f6", true},
       {"g7", true},
       {"h8", true},
       {"i9", true},
       {"j0", true}},
  };
  std::mt19937 rng(7);
  for (const auto& terms : sets) {
    PackedScan scan;
    std::string letters;
    for (const auto& term : terms) {
      scan.add(term.text, term.fold);
      letters += term.text;
    }
    for (std::size_t size = 0; size <= 120; ++size) {
      for (int round = 0; round < 20; ++round) {
        std::string text(size, '.');
        for (auto& c : text) {
          c = letters[rng() % letters.size()];
          if (rng() % 2) c = upper_ascii(c);
        }
        std::vector<char> exact(text.begin(), text.end());  // nothing readable past the end
        std::string_view view(exact.data(), exact.size());
        EXPECT_EQ(scan.find(view.data(), view.data() + view.size()), plain_find(view, terms))
            << text;
      }
    }
  }
}

}  // namespace
}  // namespace zeb
