#include "input/member_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace zeb {

namespace {

// What the library holds for a member besides the header bytes that name it.
constexpr std::uint64_t kSevenZipMember = 90;
constexpr std::uint64_t kZipMember = 160;
// The fewest header bytes a 7z member takes: an empty name's terminator.
constexpr std::uint64_t kSevenZipLeastMember = 2;

std::string read_at(int fd, std::uint64_t at, std::size_t size) {
  std::string bytes(size, '\0');
  std::size_t filled = 0;
  while (filled < size) {
    const ssize_t n =
        ::pread(fd, bytes.data() + filled, size - filled, static_cast<off_t>(at + filled));
    if (n <= 0) break;
    filled += static_cast<std::size_t>(n);
  }
  bytes.resize(filled);
  return bytes;
}

std::uint64_t little_endian(const std::string& bytes, std::size_t at, int count) {
  std::uint64_t v = 0;
  for (int i = count - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

// Reads the numbers and bytes of a 7z header; any read past its end fails it for good.
class SevenZipReader {
 public:
  explicit SevenZipReader(const std::string& bytes) : bytes_(bytes) {}
  bool ok() const { return ok_; }

  unsigned byte() {
    if (at_ >= bytes_.size()) {
      ok_ = false;
      return 0;
    }
    return static_cast<unsigned char>(bytes_[at_++]);
  }
  // A number: the first byte's leading one bits count the bytes that follow.
  std::uint64_t number() {
    const unsigned first = byte();
    std::uint64_t v = 0;
    unsigned mask = 0x80;
    for (int i = 0; i < 8; ++i, mask >>= 1) {
      if ((first & mask) == 0) return v | (std::uint64_t{first & (mask - 1)} << (8 * i));
      v |= std::uint64_t{byte()} << (8 * i);
    }
    return v;
  }
  void skip(std::uint64_t count) {
    if (count > bytes_.size() - at_) ok_ = false;
    at_ = ok_ ? at_ + count : bytes_.size();
  }

 private:
  const std::string& bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// The size the packed header unpacks to, from the streams that describe it (PackInfo,
// UnpackInfo): the largest of the folders' unpack sizes. 0 when it cannot be told.
std::uint64_t encoded_header_size(SevenZipReader& in) {
  if (in.byte() != 0x06) return 0;  // PackInfo: position, streams, sizes, CRCs
  in.number();
  const std::uint64_t packed = in.number();
  for (unsigned id = in.byte(); id != 0 && in.ok(); id = in.byte()) {
    if (id != 0x09 || packed > 64) return 0;
    for (std::uint64_t i = 0; i < packed; ++i) in.number();
  }
  if (in.byte() != 0x07 || in.byte() != 0x0B) return 0;  // UnpackInfo, its folders
  const std::uint64_t folders = in.number();
  if (folders > 64 || in.byte() != 0) return 0;
  std::uint64_t outputs = 0;
  for (std::uint64_t f = 0; f < folders && in.ok(); ++f) {
    const std::uint64_t coders = in.number();
    if (coders > 64) return 0;
    std::uint64_t ins = 0, outs = 0;
    for (std::uint64_t c = 0; c < coders && in.ok(); ++c) {
      const unsigned flags = in.byte();
      in.skip(flags & 0x0F);
      const bool complex = flags & 0x10;
      ins += complex ? in.number() : 1;
      outs += complex ? in.number() : 1;
      if (flags & 0x20) in.skip(in.number());
    }
    if (ins > 64 || outs == 0 || outs > 64) return 0;
    for (std::uint64_t b = 0; b + 1 < outs; ++b) in.number(), in.number();
    if (ins - (outs - 1) > 1)
      for (std::uint64_t p = 0; p < ins - (outs - 1); ++p) in.number();
    outputs += outs;
  }
  if (in.byte() != 0x0C) return 0;  // the unpack sizes of every output
  std::uint64_t largest = 0;
  for (std::uint64_t o = 0; o < outputs; ++o) largest = std::max(largest, in.number());
  return in.ok() ? largest : 0;
}

std::uint64_t seven_zip_table(int fd) {
  const std::string start = read_at(fd, 0, 32);
  if (start.size() < 32) return 0;
  const std::uint64_t offset = little_endian(start, 12, 8);
  const std::uint64_t size = little_endian(start, 20, 8);
  if (offset > (std::uint64_t{1} << 62) || size > (std::uint64_t{1} << 62)) return 0;
  const std::string head =
      read_at(fd, 32 + offset, static_cast<std::size_t>(std::min<std::uint64_t>(size, 4096)));
  if (head.empty()) return 0;
  std::uint64_t header = 0;
  if (head[0] == 0x01) {
    header = size;  // the header as it is
  } else if (head[0] == 0x17) {
    SevenZipReader in(head);
    in.byte();
    header = encoded_header_size(in);
  }
  if (header > (std::uint64_t{1} << 40)) return header;
  return header + header / kSevenZipLeastMember * kSevenZipMember;
}

// The end of the central directory (and its zip64 form): the members and the directory's size.
std::uint64_t zip_table(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || st.st_size < 22) return 0;
  const std::uint64_t file = static_cast<std::uint64_t>(st.st_size);
  const std::uint64_t tail_at = file > 65557 ? file - 65557 : 0;
  const std::string tail = read_at(fd, tail_at, static_cast<std::size_t>(file - tail_at));
  const std::size_t end = tail.rfind(std::string("PK\x05\x06", 4));
  if (end == std::string::npos || end + 22 > tail.size()) return 0;
  std::uint64_t members = little_endian(tail, end + 10, 2);
  std::uint64_t size = little_endian(tail, end + 12, 4);
  if ((members == 0xFFFF || size == 0xFFFFFFFF) && end >= 20 &&
      tail.compare(end - 20, 4, std::string("PK\x06\x07", 4)) == 0) {
    const std::string end64 = read_at(fd, little_endian(tail, end - 20 + 8, 8), 56);
    if (end64.size() == 56 && end64.compare(0, 4, std::string("PK\x06\x06", 4)) == 0) {
      members = little_endian(end64, 32, 8);
      size = little_endian(end64, 40, 8);
    }
  }
  if (members > (std::uint64_t{1} << 40)) return members;
  return size + members * kZipMember;
}

}  // namespace

std::uint64_t member_table_bytes(Packing packing, int fd) {
  if (packing == Packing::kSevenZip) return seven_zip_table(fd);
  if (packing == Packing::kZip) return zip_table(fd);
  return 0;
}

}  // namespace zeb
