#include "input/descriptor_budget.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <vector>

namespace zeb {
namespace {

using namespace std::chrono_literals;

template <typename T>
bool waits(std::future<T>& result) {
  return result.wait_for(100ms) == std::future_status::timeout;
}

// A take waits for a give-back once every descriptor is held; one free is taken at once.
TEST(DescriptorBudget, TakeWaitsUntilOneIsGivenBack) {
  DescriptorBudget budget(2);
  budget.take();
  EXPECT_TRUE(budget.try_take());
  EXPECT_FALSE(budget.try_take());
  auto third = std::async(std::launch::async, [&] { budget.take(); });
  EXPECT_TRUE(waits(third));
  budget.give_back();
  third.get();
  EXPECT_FALSE(budget.try_take());
}

// After an open failed past the count, the caller waits for the next list closed; a list
// closed between the failure and the wait is not missed, and with no other list held the
// wait ends at once, in vain.
TEST(DescriptorBudget, WaitForReturnAfterAShortage) {
  DescriptorBudget budget(4);
  budget.take();  // the caller's
  EXPECT_FALSE(budget.wait_for_return(budget.returns()));
  budget.take();  // another list's
  const std::uint64_t seen = budget.returns();
  auto waited = std::async(std::launch::async, [&] { return budget.wait_for_return(seen); });
  EXPECT_TRUE(waits(waited));
  budget.give_back();
  EXPECT_TRUE(waited.get());
  budget.take();
  const std::uint64_t before = budget.returns();
  budget.give_back();
  EXPECT_TRUE(budget.wait_for_return(before));
}

// One for the output file, two for the walk's moments, a third of the rest (1 to 32) for
// the directories held open, the others for the lists; at least one of each.
TEST(DescriptorBudget, SharesTheFreeDescriptors) {
  struct Case {
    std::size_t free, directories, lists;
  };
  for (const Case& c : {Case{0, 1, 1}, Case{4, 1, 1}, Case{5, 1, 1}, Case{6, 1, 2}, Case{11, 3, 5},
                        Case{19, 6, 10}, Case{27, 8, 16}, Case{1021, 32, 986}}) {
    const DescriptorShare share = share_descriptors(c.free);
    EXPECT_EQ(share.directories, c.directories) << c.free;
    EXPECT_EQ(share.lists, c.lists) << c.free;
  }
}

// The free ones are the limit less those open below it, whatever is open above it.
TEST(DescriptorBudget, FreeDescriptorsFollowTheLimit) {
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  const std::size_t before = free_descriptors();
  const int extra = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(extra, 0);
  EXPECT_EQ(free_descriptors(), before - 1);
  rlimit low = saved;
  low.rlim_cur = static_cast<rlim_t>(extra + 1);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  std::size_t open_below = 0;
  for (int fd = 0; fd <= extra; ++fd) open_below += ::fcntl(fd, F_GETFD) >= 0 ? 1 : 0;
  EXPECT_EQ(free_descriptors(), static_cast<std::size_t>(extra + 1) - open_below);
  ::close(extra);
  EXPECT_EQ(free_descriptors(), static_cast<std::size_t>(extra + 1) - open_below + 1);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
}

}  // namespace
}  // namespace zeb
