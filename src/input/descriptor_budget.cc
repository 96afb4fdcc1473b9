/*
 * Keeps a blocking count of descriptors and works out from the process limit how large such a
 * count may be. Taking moves one from free_ to held_ and giving back reverses it, so their sum
 * stays constant; returns_ only grows. One mutex guards all three, and one condition variable
 * serves both kinds of waiter.
 */
#include "input/descriptor_budget.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "input/directory_walker.h"

namespace zeb {

void DescriptorBudget::take() {
  std::unique_lock<std::mutex> hold(lock_);
  changed_.wait(hold, [&] { return free_ > 0; });
  --free_;
  ++held_;
}

bool DescriptorBudget::try_take() {
  std::lock_guard<std::mutex> hold(lock_);
  if (free_ == 0) return false;
  --free_;
  ++held_;
  return true;
}

void DescriptorBudget::give_back() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    ++free_;
    --held_;
    ++returns_;
  }
  // Wakes all, since waiters in take and wait_for_return test different conditions and a single
  // wake-up could reach one that cannot go on.
  changed_.notify_all();
}

std::uint64_t DescriptorBudget::returns() const {
  std::lock_guard<std::mutex> hold(lock_);
  return returns_;
}

bool DescriptorBudget::wait_for_return(std::uint64_t seen_returns) {
  std::unique_lock<std::mutex> hold(lock_);
  // With held_ at 1 only the caller's own is out, so waiting on would never end.
  changed_.wait(hold, [&] { return returns_ != seen_returns || held_ <= 1; });
  return returns_ != seen_returns;
}

DescriptorShare share_descriptors(std::size_t free) {
  constexpr std::size_t kOutputFile = 1;
  constexpr std::size_t kMoments = 2;
  // A third for the directories: deep trees are rare, and every one above those held is
  // opened again on the way back, whatever the count.
  const std::size_t rest = free > kOutputFile ? free - kOutputFile : 0;
  const std::size_t directories =
      std::clamp<std::size_t>(rest / 3, 1, DirectoryWalker::kOpenDirectories);
  const std::size_t walk = directories + kMoments;
  // With free at 0, rest is 0, directories is raised to 1 and walk is 3, so lists falls back to 1.
  return {directories, rest > walk ? rest - walk : 1};
}

namespace {

constexpr std::size_t kMostCounted = std::size_t{1} << 20;

// The descriptors open below limit, counted in /proc/self/fd, or asked one by one where that
// cannot be read.
std::size_t open_below(std::size_t limit) {
  std::size_t open = 0;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    const int own = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      const long fd = std::strtol(entry->d_name, nullptr, 10);
      // The descriptor reading this directory is left out, as it is closed before the count is
      // used.
      if (fd != own && fd >= 0 && static_cast<std::size_t>(fd) < limit) ++open;
    }
    ::closedir(dir);
    return open;
  }
  for (std::size_t fd = 0; fd < limit && fd < (std::size_t{1} << 16); ++fd)
    if (::fcntl(static_cast<int>(fd), F_GETFD) >= 0) ++open;
  return open;
}

}  // namespace

std::size_t free_descriptors() {
  rlimit limit{};
  // Stands when the limit cannot be read, is infinite or is larger.
  std::size_t soft = kMostCounted;
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      limit.rlim_cur < kMostCounted)
    soft = static_cast<std::size_t>(limit.rlim_cur);
  const std::size_t open = open_below(soft);
  return open < soft ? soft - open : 0;
}

bool out_of_descriptors(int error_number) {
  return error_number == EMFILE || error_number == ENFILE;
}

}  // namespace zeb
