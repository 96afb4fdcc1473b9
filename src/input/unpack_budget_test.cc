#include "input/unpack_budget.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace zeb {
namespace {

using namespace std::chrono_literals;

// Whether a take made on another thread is still waiting a while later.
bool waits(std::future<void>& took) {
  return took.wait_for(100ms) == std::future_status::timeout;
}

// A list takes only once every list before it is open, whatever is free: the list written
// next never waits for what a later list took.
TEST(UnpackBudget, ListsTakeInTheOrderOfTheSearch) {
  UnpackBudget budget(100);
  auto second = std::async(std::launch::async, [&] { budget.take(1, 10); });
  auto third = std::async(std::launch::async, [&] { budget.take(2, 10); });
  EXPECT_TRUE(waits(second));
  budget.opened(2);  // out of order: the first is still not open
  EXPECT_TRUE(waits(second));
  budget.opened(0);
  second.get();
  EXPECT_TRUE(waits(third));
  budget.opened(1);
  third.get();
}

// What is taken is held until it is given back: a list that may take the whole budget is
// unpacked alone, and a share gives back what it took when it ends.
TEST(UnpackBudget, AWholeBudgetListIsUnpackedAlone) {
  UnpackBudget budget;
  auto first = std::make_unique<BudgetShare>(budget, 0);
  first->take(Packing::kGzip);
  first->take(Packing::kTar);
  first->opened();
  BudgetShare second(budget, 1);
  auto taken = std::async(std::launch::async, [&] {
    second.take(Packing::kXz);
    // The archive in the stream takes nothing more: the list holds the whole budget.
    second.take(Packing::kZip);
    second.opened();
  });
  EXPECT_TRUE(waits(taken));
  first.reset();
  taken.get();
  BudgetShare third(budget, 2);
  auto small = std::async(std::launch::async, [&] { third.take(Packing::kGzip); });
  EXPECT_TRUE(waits(small));
  second.end();
  small.get();
  third.opened();
  // A share never opened counts as open when it ends: the lists after it go on.
  { BudgetShare dropped(budget, 3); }
  BudgetShare fifth(budget, 4);
  fifth.take(Packing::kGzip);
}

}  // namespace
}  // namespace zeb
