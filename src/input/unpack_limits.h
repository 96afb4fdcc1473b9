// What unpacking a list may take, whatever the list claims: a packed list over a limit is
// refused with a report naming it, never allowed to pull the machine into swap. One list is
// unpacked at a time, and its unpackers give their memory back as soon as it is read (before
// the thread that reads ahead starts on the next list); the lists opened ahead have only
// unpacked their first bytes. So each limit holds for the whole run and its threads together.
#pragma once

#include <cstdint>

namespace zeb {

// An unpacker whose memory (its window, its tables) goes back as soon as its list is read or
// failed, before the next list is unpacked on.
class Unpacker {
 public:
  virtual void release() = 0;

 protected:
  ~Unpacker() = default;
};

// A window or dictionary (xz -9 needs 64 MiB, zstd --ultra -22 128 MiB).
inline constexpr std::uint64_t kWindowLimit = std::uint64_t{256} << 20;
// An archive's member table (the names and places of its members, read before the first).
inline constexpr std::uint64_t kMemberTableLimit = std::uint64_t{64} << 20;

// What a report of a list refused for its window adds (code page 437).
inline constexpr const char* kOverWindowLimit =
    "W\x94rterbuch oder Fenster \x81"
    "ber der Grenze von 256 MiB";

}  // namespace zeb
