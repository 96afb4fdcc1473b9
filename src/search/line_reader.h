// Reads the file list in large blocks and hands out its lines in place: at most 199 bytes a
// line, never past the first LF; a longer line comes in pieces.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace zeb {

class EntryBuffer;

class LineReader {
 public:
  static constexpr std::size_t kMaxLine = 199;

  explicit LineReader(int fd, std::size_t block_size = 1 << 18);

  // The next line, with a CR after its first position turned into its end (the CR becomes
  // LF and the rest of the line is dropped). Lines held by the entry are copied into it
  // before the block is reused. False at the end of the list or on a read error.
  bool next(EntryBuffer& entry, std::string_view& line);
  bool failed() const { return failed_; }
  int error_number() const { return errno_; }

 private:
  void refill(EntryBuffer& entry);

  int fd_;
  std::vector<char> buffer_;
  std::size_t block_size_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  bool failed_ = false;
  int errno_ = 0;
};

}  // namespace zeb
