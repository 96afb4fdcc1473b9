// The memory that unpacking may hold while several lists of a directory are read at once:
// the window limit, shared by every list open. A list takes what its unpackers may need
// before they are made, and gives it back when it is closed; a list whose packing may name a
// dictionary of any size (xz, zstd, an archive) takes the whole budget, so that it is unpacked
// alone. Lists take in the order they are searched: a list waits until every list before it
// is open, so that the list written next never waits for memory a later one holds.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>

#include "input/signature.h"
#include "input/unpack_limits.h"

namespace zeb {

class UnpackBudget {
 public:
  explicit UnpackBudget(std::uint64_t bytes = kWindowLimit) : bytes_(bytes) {}
  UnpackBudget(const UnpackBudget&) = delete;
  UnpackBudget& operator=(const UnpackBudget&) = delete;

  std::uint64_t bytes() const { return bytes_; }
  // The list numbered list (from 0, in the order of the search) takes bytes (at most the
  // whole budget) once every list before it is open and the bytes are free.
  void take(std::uint64_t list, std::uint64_t bytes);
  void give_back(std::uint64_t bytes);
  // The list numbered list is open: it takes nothing more.
  void opened(std::uint64_t list);

 private:
  const std::uint64_t bytes_;
  std::uint64_t taken_ = 0;
  std::uint64_t next_to_open_ = 0;  // every list before it is open
  std::set<std::uint64_t> opened_ahead_;
  std::mutex lock_;
  std::condition_variable changed_;
};

// A list's share of the budget: what it took, given back (and the list counted as open) when
// the share ends.
class BudgetShare {
 public:
  BudgetShare() = default;
  BudgetShare(UnpackBudget& budget, std::uint64_t list) : budget_(&budget), list_(list) {}
  BudgetShare(BudgetShare&& other) noexcept { *this = std::move(other); }
  BudgetShare& operator=(BudgetShare&& other) noexcept;
  ~BudgetShare() { end(); }

  // Takes what unpacking packing may need (nothing without a budget).
  void take(Packing packing);
  // The list is open: later lists may take.
  void opened();
  void end();

 private:
  UnpackBudget* budget_ = nullptr;
  std::uint64_t list_ = 0;
  std::uint64_t held_ = 0;
  bool opened_ = false;
};

// The most that unpacking a list so packed may hold (the whole window limit where the list
// names its dictionary).
std::uint64_t unpack_bytes(Packing packing);

}  // namespace zeb
