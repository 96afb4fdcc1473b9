// How much memory the unpacking library takes for an archive's member table before it gives
// the first member, told from the archive's own header without unpacking it: a 7z archive
// keeps its whole header and about 90 bytes for each member, a zip file read from its
// central directory about 160 bytes for each member besides the directory.
#pragma once

#include <cstdint>

#include "input/signature.h"

namespace zeb {

// What the member table of the archive in the regular file fd (packed as packing) takes at
// the most; 0 when the packing keeps none or its header cannot be told (the library then
// reports what is wrong with it).
std::uint64_t member_table_bytes(Packing packing, int fd);

// The largest dictionary (or model) the archive in the regular file fd names for unpacking a
// member, told before the first is read: the LZMA, LZMA2 and PPMd coders of a 7z archive
// (its packed header is unpacked here for them) and the LZMA and xz members of a zip file (of
// an xz member, its first block). 0 when none is named or it cannot be told.
std::uint64_t archive_dictionary_bytes(Packing packing, int fd);

}  // namespace zeb
