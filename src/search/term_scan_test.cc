#include "search/term_scan.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "base/case_fold.h"
#include "base/settings.h"

namespace zeb {
namespace {

// The first place found by comparing byte after byte.
const char* plain_find(std::string_view text, std::string_view term, bool fold) {
  for (std::size_t at = 0; at + term.size() <= text.size(); ++at) {
    bool same = true;
    for (std::size_t i = 0; i < term.size() && same; ++i)
      same = fold ? kFold(text[at + i]) == kFold(term[i]) : text[at + i] == term[i];
    if (same) return text.data() + at;
  }
  return nullptr;
}

// Texts of every length up to 100 with the term at every place (and a near miss before
// it), so that every width of compare and the overlapping last step are gone through.
TEST(TermScan, FindsTheFirstPlaceLikeAPlainSearch) {
  const std::string terms[] = {"x",
                               "dO",
                               "d-s",
                               "4dos",
                               "Bereich ",
                               std::string("\x8e"
                                           "rger",
                                           5),
                               "a_b-c.d"};
  for (bool fold : {true, false}) {
    for (const auto& term : terms) {
      const TermScan scan(term, fold);
      for (std::size_t size = 0; size <= 100; ++size) {
        for (std::size_t at = 0; at + term.size() <= size; at += 3) {
          std::string text(size, '.');
          text.replace(at, term.size(), term);
          if (at >= 2) text[at - 2] = term[0];
          for (std::size_t i = 0; i < term.size(); i += 2) text[at + i] = upper_ascii(text[at + i]);
          std::vector<char> exact(text.begin(), text.end());  // nothing readable past the end
          std::string_view view(exact.data(), exact.size());
          EXPECT_EQ(scan.find(view.data(), view.data() + view.size()), plain_find(view, term, fold))
              << term << " fold " << fold << " size " << size << " at " << at;
        }
      }
    }
  }
}

// Short terms are found by comparing all of their bytes at once: places where all but one of
// them fit are no hit.
TEST(TermScan, NearMissesOfShortTerms) {
  for (const std::string term : {"dos", "d-s", "ab"}) {
    std::string text;
    for (int round = 0; round < 12; ++round) {
      for (std::size_t i = 0; i < term.size(); ++i) {
        std::string miss = term;
        miss[i] = '#';
        text += miss + (round % 2 == 0 ? " " : "_");
      }
    }
    const std::string upper = static_cast<char>(std::toupper(term[0])) + term.substr(1);
    for (const std::string& found : {term, upper}) {
      const std::string all = text + found + "...";
      const TermScan scan(term, true);
      EXPECT_EQ(scan.find(all.data(), all.data() + all.size()), all.data() + text.size()) << term;
    }
  }
}

// A longer term is compared in full where its probe bytes fit: one byte off at any of its
// places is no hit, wherever the miss stands against the steps of 16, 32 or 64 places and
// the overlapping last step, and the term after it is found where it stands.
TEST(TermScan, NearMissesOfLongerTerms) {
  const TermScan never("~~", true);
  for (std::size_t n = 4; n <= 8; ++n) {
    const std::string term = std::string("gamblexz").substr(0, n);
    for (bool fold : {true, false}) {
      const TermScan scan(term, fold);
      for (std::size_t off = 0; off < n; ++off) {
        std::string miss = term;
        miss[off] = '#';
        for (std::size_t size = n; size <= 140; ++size) {
          for (std::size_t at = 0; at + n <= size; ++at) {
            std::string text(size, '.');
            text.replace(at, n, miss);
            // The term itself at the last place, where it leaves the miss whole.
            const bool found = at + 2 * n <= size;
            if (found) text.replace(size - n, n, term);
            std::vector<char> exact(text.begin(), text.end());  // nothing readable past the end
            const char* begin = exact.data();
            const char* end = begin + exact.size();
            const char* want = found ? end - n : nullptr;
            ASSERT_EQ(scan.find(begin, end), want)
                << miss << " fold " << fold << " size " << size << " at " << at;
            ASSERT_EQ(TermScan::find_either(scan, never, begin, end), want)
                << miss << " with ~~, fold " << fold << " size " << size << " at " << at;
          }
        }
      }
    }
  }
}

// Two terms in one pass find what the earlier of two plain searches finds: terms of unequal
// length (the shorter one also fits in the last places), each at every place.
TEST(TermScan, EitherOfTwoLikeTwoPlainSearches) {
  const std::pair<std::string, std::string> pairs[] = {
      {"x", "4dos"}, {"windows", "dos"}, {"ab", "Bereich "}, {"zyxel", "modem"}};
  for (const auto& [first, second] : pairs) {
    const TermScan a(first, true), b(second, true);
    for (std::size_t size = 0; size <= 150; size += 7) {
      for (std::size_t at_a = 0; at_a <= size; at_a += 5) {
        for (std::size_t at_b : {size, size / 2, at_a + 1}) {
          std::string text(size, '.');
          if (at_a + first.size() <= size) text.replace(at_a, first.size(), first);
          if (at_b + second.size() <= size) text.replace(at_b, second.size(), second);
          std::vector<char> exact(text.begin(), text.end());  // nothing readable past the end
          std::string_view view(exact.data(), exact.size());
          const char* want_a = plain_find(view, first, true);
          const char* want_b = plain_find(view, second, true);
          const char* want =
              want_a == nullptr || (want_b != nullptr && want_b < want_a) ? want_b : want_a;
          EXPECT_EQ(TermScan::find_either(a, b, view.data(), view.data() + view.size()), want)
              << first << '/' << second << " size " << size << " at " << at_a << ',' << at_b;
        }
      }
    }
  }
}

TEST(TermScan, LetterCaseOnlyForAToZ) {
  const std::string text = "abc \x84rger 4DOS";
  const char* end = text.data() + text.size();
  EXPECT_NE(TermScan("4dos", true).find(text.data(), end), nullptr);
  EXPECT_EQ(TermScan("4dos", false).find(text.data(), end), nullptr);
  EXPECT_EQ(TermScan("\x8eRGER", true).find(text.data(), end), nullptr);  // Ä is not ä
  EXPECT_EQ(TermScan("", true).find(text.data(), end), text.data());      // empty: everywhere
}

}  // namespace
}  // namespace zeb
