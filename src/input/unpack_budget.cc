#include "input/unpack_budget.h"

namespace zeb {

void UnpackBudget::take(std::uint64_t list, std::uint64_t bytes) {
  std::unique_lock<std::mutex> hold(lock_);
  changed_.wait(hold, [&] { return next_to_open_ >= list && taken_ + bytes <= bytes_; });
  taken_ += bytes;
}

void UnpackBudget::give_back(std::uint64_t bytes) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    taken_ -= bytes;
  }
  changed_.notify_all();
}

void UnpackBudget::opened(std::uint64_t list) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (list < next_to_open_) return;
    opened_ahead_.insert(list);
    while (!opened_ahead_.empty() && *opened_ahead_.begin() == next_to_open_) {
      opened_ahead_.erase(opened_ahead_.begin());
      ++next_to_open_;
    }
  }
  changed_.notify_all();
}

BudgetShare& BudgetShare::operator=(BudgetShare&& other) noexcept {
  if (this != &other) {
    end();
    budget_ = other.budget_;
    list_ = other.list_;
    held_ = other.held_;
    opened_ = other.opened_;
    other.budget_ = nullptr;
    other.held_ = 0;
  }
  return *this;
}

void BudgetShare::take(Packing packing) {
  if (budget_ == nullptr || opened_) return;
  // A list takes the whole budget at the most, however many unpackers it stacks.
  const std::uint64_t left = budget_->bytes() - held_;
  const std::uint64_t bytes = unpack_bytes(packing) < left ? unpack_bytes(packing) : left;
  if (bytes == 0) return;
  budget_->take(list_, bytes);
  held_ += bytes;
}

void BudgetShare::opened() {
  if (budget_ == nullptr || opened_) return;
  opened_ = true;
  budget_->opened(list_);
}

void BudgetShare::end() {
  if (budget_ == nullptr) return;
  opened();
  if (held_ > 0) budget_->give_back(held_);
  held_ = 0;
  budget_ = nullptr;
}

std::uint64_t unpack_bytes(Packing packing) {
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  switch (packing) {
    case Packing::kPlain:
    case Packing::kArj:
      return 0;
    // A 32 KiB window or a table of 64 Ki codes, and the reader's buffers.
    case Packing::kGzip:
    case Packing::kCompress:
    case Packing::kTar:
    case Packing::kLha:
      return kMiB;
    // bzip2 -9 unpacks with 3.7 MB; a cabinet's LZX window is 2 MiB at the most.
    case Packing::kBzip2:
    case Packing::kCab:
      return 8 * kMiB;
    // Blocks of up to 4 MiB (8 MiB in the older format), in and out.
    case Packing::kLz4:
      return 16 * kMiB;
    // The list names its dictionary: as large as the limit lets it be.
    case Packing::kXz:
    case Packing::kLzma:
    case Packing::kZstd:
    case Packing::kZip:
    case Packing::kSevenZip:
    case Packing::kRar:
    case Packing::kRar5:
      break;
  }
  return kWindowLimit;
}

}  // namespace zeb
