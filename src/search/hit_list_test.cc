#include "search/hit_list.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace zeb {
namespace {

// Questions from places that mostly move on and now and then step back, as the scanner asks
// them, answered like a fresh search from each place: with one term, two (each with its own
// cache) and four (one packed pass).
TEST(HitList, AnswersLikeAFreshSearchFromEveryPlace) {
  const std::vector<std::vector<std::string>> sets = {
      {"dos"}, {"dos", "zyxel"}, {"dos", "zyxel", "win", "q"}};
  std::mt19937 rng(11);
  std::string text(20000, ' ');
  const char* words[] = {"DOS ", "zyx", "ZyXEL ", "win", "Q", "-- ", "d"};
  for (std::size_t at = 0; at < text.size();) {
    std::string_view word = words[rng() % 7];
    text.replace(at, word.size(), word.substr(0, text.size() - at));
    at += word.size() + rng() % 40;
  }
  const char* end = text.data() + text.size();
  for (const auto& set : sets) {
    HitList hits;
    for (const auto& term : set) hits.add(term, true);
    std::size_t from = 0;
    for (int question = 0; question < 3000; ++question) {
      from = rng() % 5 == 0 && from > 300 ? from - rng() % 300 : from + rng() % 60;
      if (from > text.size()) break;
      const char* want = nullptr;
      for (const auto& term : hits.terms()) {
        const char* hit = term.find(text.data() + from, end);
        if (hit != nullptr && (want == nullptr || hit < want)) want = hit;
      }
      ASSERT_EQ(hits.first(text.data() + from, end), want) << set.size() << " terms, from " << from;
    }
  }
}

}  // namespace
}  // namespace zeb
