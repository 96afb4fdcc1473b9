// How a list is packed, told from its first bytes alone (never from its name). A list that
// starts with none of these signatures is plain text and is read as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zeb {

enum class Packing {
  kPlain,
  // One packed stream: the list itself, or an archive inside it.
  kGzip,
  kBzip2,
  kXz,
  kLzma,
  kZstd,
  kLz4,
  kCompress,
  // Archives: their regular members, in archive order, are the list.
  kZip,
  kLha,
  kSevenZip,
  kRar,
  kRar5,
  kCab,
  kTar,
  // Recognised, never read.
  kArj,
};

// Enough bytes to tell every packing from the others (a tar header is 512 bytes).
inline constexpr std::size_t kSignatureBytes = 512;

// The packing whose signature head starts with; head holds the first kSignatureBytes bytes
// of the list, or all of it when it is shorter.
Packing recognise_packing(std::string_view head);

// A skippable frame (zstd and lz4 frames may stand among them): a first byte 0x50 to 0x5F, then
// 2A 4D 18, a 4-byte little-endian length and that many bytes. Its whole size when head starts
// with one (at least its 8 header bytes), else 0.
std::uint64_t skippable_frame_size(std::string_view head);

inline bool is_stream(Packing packing) {
  return packing >= Packing::kGzip && packing <= Packing::kCompress;
}
inline bool is_archive(Packing packing) {
  return packing >= Packing::kZip && packing <= Packing::kTar;
}

}  // namespace zeb
