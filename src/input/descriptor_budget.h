// The descriptors the lists of a directory may hold open at once, under the process's limit
// of open files: the walk ahead and the threads that search take one for each list they open
// and give it back when the list is closed. A list that cannot get one waits until another
// list is closed; lists are opened in the order they are written, so every list held open
// is written before the one that waits, and the list written next always gets one.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace zeb {

class DescriptorBudget {
 public:
  explicit DescriptorBudget(std::size_t descriptors) : free_(descriptors) {}
  DescriptorBudget(const DescriptorBudget&) = delete;
  DescriptorBudget& operator=(const DescriptorBudget&) = delete;

  // Takes one, waiting until one is given back.
  void take();
  // Takes one if one is free at once.
  bool try_take();
  void give_back();

  // The count of descriptors given back so far: taken before an open, so that a wait after
  // it failed does not miss a list closed meanwhile.
  std::uint64_t returns() const;
  // After an open failed for want of a descriptor (the limit is shared with what the budget
  // does not count), by a caller that holds one it took: waits until one is given back after
  // seen_returns. False when none was and none can be, as the caller's is the only one held.
  bool wait_for_return(std::uint64_t seen_returns);

 private:
  std::size_t free_;
  std::size_t held_ = 0;
  std::uint64_t returns_ = 0;
  mutable std::mutex lock_;
  std::condition_variable changed_;
};

// How the descriptors free for a walk are shared out: the directories the walk holds open,
// and the lists open at once (each at least one). One is left for the output file, opened
// after the first list, and two for the walk's moments (a directory entered, its names read).
struct DescriptorShare {
  std::size_t directories;
  std::size_t lists;
};
DescriptorShare share_descriptors(std::size_t free);

// How many more descriptors the process may open now: its soft limit of open files, less
// those open below it (at most 1 << 20: beyond, a limit binds nothing).
std::size_t free_descriptors();

// Whether a failed open failed for want of a descriptor (of the process or of the system),
// not for a reason of the file's own.
bool out_of_descriptors(int error_number);

}  // namespace zeb
