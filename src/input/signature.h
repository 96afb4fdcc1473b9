// How a list is packed, told from its first bytes alone (never from its name). A list that
// starts with none of these signatures is plain text and is read as it is.
#pragma once

#include <cstddef>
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

inline bool is_stream(Packing packing) {
  return packing >= Packing::kGzip && packing <= Packing::kCompress;
}
inline bool is_archive(Packing packing) {
  return packing >= Packing::kZip && packing <= Packing::kTar;
}

}  // namespace zeb
