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

}  // namespace zeb
