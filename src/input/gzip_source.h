// A list packed with gzip, unpacked by zlib straight into the caller's block. zlib checks
// every member's CRC and length, so a list damaged where only that check shows is reported
// like any other damage, never read as good. Members follow one another as gzip(1) reads
// them; what follows the last member and is no member is left alone, as gzip(1) leaves it.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <memory>
#include <string>

#include "search/list_source.h"

namespace zeb {

class GzipSource final : public ListSource {
 public:
  explicit GzipSource(ListSource& in);
  ~GzipSource() override;
  GzipSource(const GzipSource&) = delete;
  GzipSource& operator=(const GzipSource&) = delete;

  long read(char* buffer, std::size_t size) override;
  // zlib's reason for a damaged stream, "truncated gzip input" for one cut off, or the
  // reason of the source below when reading the packed bytes failed.
  std::string error() const override { return error_; }

 private:
  // Refills the packed bytes when they are used up; false when reading them failed.
  bool refill();
  // After a member: true when another one follows.
  bool next_member();
  void fail(const char* reason);

  ListSource& in_;
  z_stream stream_{};
  bool ready_ = false;
  std::unique_ptr<unsigned char[]> input_;
  bool input_ended_ = false;
  bool ended_ = false;
  bool failed_ = false;
  std::string error_;
};

}  // namespace zeb
