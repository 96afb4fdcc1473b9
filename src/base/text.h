// Fixed-capacity byte texts and lists: every setting has a hard maximum length.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zeb {

// A code page 437 byte string of at most N bytes. Any byte, NUL included, may be stored.
template <std::size_t N>
class Text {
 public:
  static constexpr std::size_t kCapacity = N;

  Text() = default;
  explicit Text(std::string_view s) { assign_cut(s); }

  std::string_view view() const { return {data_.data(), size_}; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  char operator[](std::size_t i) const { return data_[i]; }
  char& operator[](std::size_t i) { return data_[i]; }
  char* data() { return data_.data(); }
  const char* data() const { return data_.data(); }

  void clear() { size_ = 0; }
  // Stores s whole; a text that does not fit leaves the field unchanged and gives false.
  bool assign(std::string_view s) {
    if (s.size() > N) return false;
    assign_cut(s);
    return true;
  }
  // Stores the first N bytes of s.
  void assign_cut(std::string_view s) {
    size_ = static_cast<std::uint16_t>(s.size() < N ? s.size() : N);
    for (std::size_t i = 0; i < size_; ++i) data_[i] = s[i];
  }
  bool push_back(char c) {
    if (size_ >= N) return false;
    data_[size_++] = c;
    return true;
  }
  void resize(std::size_t n) { size_ = static_cast<std::uint16_t>(n < N ? n : N); }

  friend bool operator==(const Text& a, const Text& b) { return a.view() == b.view(); }

 private:
  std::array<char, N> data_{};
  std::uint16_t size_ = 0;
};

// An ordered list of up to Count texts of up to Len bytes each.
template <std::size_t Count, std::size_t Len = 39>
class TextList {
 public:
  static constexpr std::size_t kCapacity = Count;
  static constexpr std::size_t kEntryCapacity = Len;

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  bool full() const { return count_ >= Count; }
  const Text<Len>& operator[](std::size_t i) const { return items_[i]; }
  Text<Len>& operator[](std::size_t i) { return items_[i]; }
  const Text<Len>* begin() const { return items_.data(); }
  const Text<Len>* end() const { return items_.data() + count_; }
  Text<Len>* begin() { return items_.data(); }
  Text<Len>* end() { return items_.data() + count_; }

  void clear() {
    for (auto& item : items_) item.clear();
    count_ = 0;
  }
  // Appends s; false when the list is full or s is longer than an entry holds.
  bool add(std::string_view s) {
    if (count_ >= Count || s.size() > Len) return false;
    items_[count_++].assign(s);
    return true;
  }

  friend bool operator==(const TextList& a, const TextList& b) {
    if (a.count_ != b.count_) return false;
    for (std::size_t i = 0; i < a.count_; ++i)
      if (!(a.items_[i] == b.items_[i])) return false;
    return true;
  }

 private:
  std::array<Text<Len>, Count> items_{};
  std::size_t count_ = 0;
};

}  // namespace zeb
