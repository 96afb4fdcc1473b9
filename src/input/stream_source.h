// A list packed as a stream (gzip, bzip2, xz, lzma, zstd or lz4 frames), unpacked by the
// packer's own library straight into the caller's block. Streams of the same packer follow
// one another as the packers read them; zero bytes after the last one (block padding) are left
// alone, anything else there is damage. Every failure names its cause and the byte where the
// unpacker stopped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "input/signature.h"
#include "input/unpack_limits.h"
#include "search/list_source.h"

namespace zeb {

class StreamSource final : public ListSource, public Unpacker {
 public:
  // Reads the list packed as packing from in; offset is where in's first byte stands in the
  // packed list (after what was skipped before), so that reports name the list's bytes. stop
  // is asked before each block of packed bytes.
  StreamSource(Packing packing, ListSource& in, StopCheck& stop, std::uint64_t offset = 0);
  ~StreamSource() override;
  StreamSource(const StreamSource&) = delete;
  StreamSource& operator=(const StreamSource&) = delete;

  long read(char* buffer, std::size_t size) override;
  std::string error() const override { return error_; }
  bool unpack_failed() const override { return !input_failed_; }
  // Done at the end of the list or on a failure.
  void release() override;

  class Decoder;

 private:
  // Makes at least want packed bytes (or all that are left) lie in input_ from at_ on; false
  // when reading them failed.
  bool refill(std::size_t want);
  // After a stream: true when a further one follows.
  bool next_stream();

  ListSource& in_;
  StopCheck& stop_;
  std::unique_ptr<Decoder> decoder_;
  std::unique_ptr<unsigned char[]> input_;
  std::size_t at_ = 0;  // the packed bytes not yet unpacked: input_[at_, end_)
  std::size_t end_ = 0;
  std::uint64_t offset_;  // where input_[0] stands in the packed list
  bool input_ended_ = false;
  bool read_more_ = false;  // a block was read for the read under way
  bool ended_ = false;
  bool failed_ = false;
  bool input_failed_ = false;
  std::string error_;
};

}  // namespace zeb
