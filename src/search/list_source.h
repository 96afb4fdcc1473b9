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

class SignalWatch;

// A list read straight from an open descriptor (not closed here). With a watch, a read that
// waits for bytes (from a pipe or a terminal) gives up when a termination signal arrives: it
// fails with EINTR.
class DescriptorSource final : public ListSource {
 public:
  explicit DescriptorSource(int fd, SignalWatch* watch = nullptr) : fd_(fd), watch_(watch) {}
  long read(char* buffer, std::size_t size) override;
  std::string error() const override;
  int error_number() const { return errno_; }

 private:
  int fd_;
  SignalWatch* watch_;
  int errno_ = 0;
};

}  // namespace zeb
