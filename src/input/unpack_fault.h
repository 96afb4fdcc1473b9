// Why a packed list could not be read on, in words a user can act on: a small fixed set of
// causes, each told with where it happened (a byte of the packed list or an archive's
// member) and, where it helps, the unpacker's own words after it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zeb {

enum class UnpackCause {
  kCut,        // the packed bytes end before the packed data does
  kDamaged,    // bytes that are no valid packed data, a check that fails
  kEncrypted,  // needs a password
  kMethod,     // packed with a method (or option) that cannot be unpacked here
  kNeedsFile,  // the archive must be read from a file that can be moved in
  kMemory,     // unpacking needs more memory than is allowed or to be had
};

// The report line (code page 437, no line end): the cause, at byte at of the packed list or,
// in_member, in the member whose name the report puts before it, then detail in brackets
// when it is not empty (its control bytes as '?': a library's words may quote a name).
std::string unpack_fault_text(UnpackCause cause, std::uint64_t at, bool in_member,
                              std::string_view detail);

}  // namespace zeb
