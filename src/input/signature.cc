#include "input/signature.h"

#include <cstdint>

namespace zeb {

namespace {

std::uint32_t byte_at(std::string_view head, std::size_t at) {
  return static_cast<unsigned char>(head[at]);
}

std::uint32_t le16(std::string_view head, std::size_t at) {
  return byte_at(head, at) | byte_at(head, at + 1) << 8;
}

std::uint32_t le32(std::string_view head, std::size_t at) {
  return le16(head, at) | le16(head, at + 2) << 16;
}

bool starts(std::string_view head, std::string_view magic) {
  return head.substr(0, magic.size()) == magic;
}

// bzip2: "BZh", the block size digit, then the magic of the first block or of the end.
bool is_bzip2(std::string_view head) {
  if (head.size() < 10 || !starts(head, "BZh") || head[3] < '1' || head[3] > '9') return false;
  const std::string_view block = head.substr(4, 6);
  return block == "\x31\x41\x59\x26\x53\x59" || block == "\x17\x72\x45\x38\x50\x90";
}

// A bare LZMA stream has no magic: its properties byte, a dictionary size the packers use,
// and (for the sizes that only a short-of-memory packer makes) an unknown length.
bool is_lzma(std::string_view head) {
  if (head.size() < 14 || byte_at(head, 0) > (4 * 5 + 4) * 9 + 8) return false;
  const std::uint32_t dictionary = le32(head, 1);
  if (dictionary >= 1u << 12 && dictionary <= 1u << 27 && (dictionary & (dictionary - 1)) == 0)
    return true;
  const bool usual_properties = byte_at(head, 0) == 0x5D || byte_at(head, 0) == 0x5E;
  const bool unknown_size =
      head.substr(5, 8) == std::string_view("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8);
  return usual_properties && unknown_size && dictionary >= 3u << 20 && dictionary <= 63u << 20 &&
         (dictionary & ((1u << 20) - 1)) == 0;
}

// compress (.Z): the magic, then a flags byte with no unknown bits and 9 to 16 code bits.
bool is_compress(std::string_view head) {
  if (head.size() < 3 || !starts(head, "\x1F\x9D")) return false;
  const std::uint32_t bits = byte_at(head, 2) & 0x1F;
  return (byte_at(head, 2) & 0x60) == 0 && bits >= 9 && bits <= 16;
}

// LHA: a method name such as "-lh5-" at offset 2 and a header level of 0 to 2 at 20; levels 0
// and 1 carry a checksum of their header.
bool is_lha(std::string_view head) {
  if (head.size() < 22) return false;
  const std::string_view method = head.substr(2, 3);
  if (method != "-lh" && method != "-lz") return false;
  if (head[6] != '-' || head[5] == '-') return false;
  const std::uint32_t level = byte_at(head, 20);
  if (level > 2) return false;
  if (level == 2) return le16(head, 0) >= 26;
  const std::size_t size = byte_at(head, 0);
  if (size < 22 || head.size() < 2 + size) return false;
  std::uint32_t sum = 0;
  for (std::size_t at = 2; at < 2 + size; ++at) sum += byte_at(head, at);
  return (sum & 0xFF) == byte_at(head, 1);
}

// tar: the ustar magic of POSIX or GNU, and a header checksum that holds.
bool is_tar(std::string_view head) {
  if (head.size() < 512) return false;
  const std::string_view magic = head.substr(257, 8);
  if (magic != std::string_view("ustar\0"
                                "00",
                                8) &&
      magic != std::string_view("ustar  \0", 8))
    return false;
  std::uint32_t sum = 0;
  for (std::size_t at = 0; at < 512; ++at) sum += at >= 148 && at < 156 ? ' ' : byte_at(head, at);
  std::uint32_t stored = 0;
  std::size_t at = 148;
  while (at < 156 && head[at] == ' ') ++at;
  const std::size_t first_digit = at;
  for (; at < 156 && head[at] >= '0' && head[at] <= '7'; ++at)
    stored = stored * 8 + (head[at] - '0');
  return at > first_digit && stored == sum;
}

// ARJ: the magic and a header size the packer allows.
bool is_arj(std::string_view head) {
  if (head.size() < 4 || !starts(head, "\x60\xEA")) return false;
  const std::uint32_t size = le16(head, 2);
  return size > 0 && size <= 2600;
}

}  // namespace

std::uint64_t skippable_frame_size(std::string_view head) {
  if (head.size() < 8 || (byte_at(head, 0) & 0xF0) != 0x50 || head.substr(1, 3) != "\x2A\x4D\x18")
    return 0;
  return 8 + std::uint64_t{le32(head, 4)};
}

Packing recognise_packing(std::string_view head) {
  using namespace std::string_view_literals;
  if (starts(head, "\x1F\x8B\x08"sv)) return Packing::kGzip;
  if (is_bzip2(head)) return Packing::kBzip2;
  if (starts(head,
             "\xFD"
             "7zXZ\0"sv))
    return Packing::kXz;
  if (starts(head, "\x28\xB5\x2F\xFD"sv)) return Packing::kZstd;
  if (starts(head, "\x04\x22\x4D\x18"sv) || starts(head, "\x02\x21\x4C\x18"sv))
    return Packing::kLz4;
  if (is_compress(head)) return Packing::kCompress;
  if (starts(head, "PK\x03\x04"sv) || starts(head, "PK\x05\x06"sv) ||
      starts(head, "PK\x07\x08PK\x03\x04"sv))
    return Packing::kZip;
  if (starts(head, "7z\xBC\xAF\x27\x1C"sv)) return Packing::kSevenZip;
  if (starts(head, "Rar!\x1A\x07\x00"sv)) return Packing::kRar;
  if (starts(head, "Rar!\x1A\x07\x01\x00"sv)) return Packing::kRar5;
  if (starts(head, "MSCF\0\0\0\0"sv)) return Packing::kCab;
  if (is_lha(head)) return Packing::kLha;
  if (is_tar(head)) return Packing::kTar;
  if (is_arj(head)) return Packing::kArj;
  // Last: the weakest signature, only a few bytes that no text holds.
  if (is_lzma(head)) return Packing::kLzma;
  return Packing::kPlain;
}

}  // namespace zeb
