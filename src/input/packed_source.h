// A packed list read through libarchive with just the one reader its signature named: the
// bytes of a packed stream, or the regular members of an archive one after the other. The
// unpacked bytes go straight into the caller's block, so memory stays what the unpacker
// itself needs, whatever the list's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "input/signature.h"
#include "input/unpack_limits.h"
#include "search/list_source.h"

struct archive;

namespace zeb {

class PackedSource final : public ListSource, public Unpacker {
 public:
  // Reads the list packed as packing (a stream or an archive) from in. seek_fd is the open
  // regular file under in, or -1: archive readers that seek (7z, zip's central directory)
  // move in it directly. stop is asked for each member and each block of packed bytes. below
  // is the unpacker in reads from, if any: it gives its memory back with this one.
  PackedSource(Packing packing, ListSource& in, StopCheck& stop, int seek_fd = -1,
               Unpacker* below = nullptr);
  ~PackedSource() override;
  PackedSource(const PackedSource&) = delete;
  PackedSource& operator=(const PackedSource&) = delete;

  long read(char* buffer, std::size_t size) override;
  // The cause of a failure (in the member that failed, if any) with the unpacker's words; the
  // system's own text when reading the packed bytes failed.
  std::string error() const override { return error_; }
  bool unpack_failed() const override { return !input_failed_; }
  std::string failed_member() const override { return failed_member_; }
  // Done at the end of the list or on a failure.
  void release() override;

 private:
  static long read_input(struct archive*, void* self, const void** block);
  static std::int64_t skip_input(struct archive*, void* self, std::int64_t request);
  static std::int64_t seek_input(struct archive*, void* self, std::int64_t offset, int whence);

  bool open(Packing packing);
  // Points data_ at the next bytes of the list; false at its end or on a failure.
  bool next_block();
  bool next_member();
  void fail();

  struct archive* archive_;
  ListSource& in_;
  StopCheck& stop_;
  int seek_fd_;
  Unpacker* below_;
  bool archive_members_;  // members are named in a report; a stream's one member is not
  std::unique_ptr<char[]> input_;
  const char* data_ = nullptr;
  std::size_t data_left_ = 0;
  bool in_member_ = false;
  bool line_open_ = false;  // the bytes so far do not end with a line feed
  bool ended_ = false;
  bool failed_ = false;
  bool input_failed_ = false;
  std::uint64_t delivered_ = 0;  // packed bytes handed to the library
  std::string member_;
  std::string error_;
  std::string failed_member_;
};

}  // namespace zeb
