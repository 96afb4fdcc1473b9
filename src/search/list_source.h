// Where the bytes of a list come from. The search reads through this and nothing else: a
// plain file or pipe today (DescriptorSource), an unpacking reader for a packed list, one
// list after the other of a directory.
#pragma once

#include <cstddef>
#include <string>

namespace zeb {

class ListSource {
 public:
  virtual ~ListSource() = default;
  // Reads up to size bytes (at least one) into buffer: the count read, 0 at the end of the
  // list, -1 when the list cannot be read on (error() then says why).
  virtual long read(char* buffer, std::size_t size) = 0;
  // Why the last read failed, in the words of whoever failed: the system's own text when
  // reading the bytes failed.
  virtual std::string error() const { return {}; }
  // Whether the last read failed unpacking the list's bytes rather than reading them.
  virtual bool unpack_failed() const { return false; }
  // The archive member the last read failed in (its name as the archive has it), or empty;
  // error() then tells the cause in that member without its name.
  virtual std::string failed_member() const { return {}; }
};

// Asked now and then by a source that may work long without giving a byte (unpacking members
// without content, a long header, a list read ahead on another thread): whether the run is to
// stop (Esc, a termination signal). Cheap enough to be asked for every member; once true, it
// stays true. A source that is told to stop fails its read; whoever made the check knows why.
class StopCheck {
 public:
  virtual bool should_stop() = 0;

 protected:
  ~StopCheck() = default;
};

// How a read waits for bytes that have not come yet (from a pipe, a FIFO, a terminal):
// whoever runs the search waits for them together with whatever may stop it meanwhile (Esc, a
// termination signal), in one wait that costs nothing while nothing comes.
class ReadWait {
 public:
  // True once fd has bytes to read or reports its end; false when the run is to stop.
  virtual bool wait_readable(int fd) = 0;

 protected:
  ~ReadWait() = default;
};

// A list read straight from an open descriptor (not closed here). With a wait, a read first
// waits there for bytes (from a pipe or a terminal) and gives up when the wait says the run
// stops: it fails with EINTR.
class DescriptorSource final : public ListSource {
 public:
  explicit DescriptorSource(int fd, ReadWait* wait = nullptr) : fd_(fd), wait_(wait) {}
  long read(char* buffer, std::size_t size) override;
  std::string error() const override;
  int error_number() const { return errno_; }

 private:
  int fd_;
  ReadWait* wait_;
  int errno_ = 0;
};

}  // namespace zeb
