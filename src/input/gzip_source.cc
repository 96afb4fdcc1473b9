#include "input/gzip_source.h"

#include <climits>

namespace zeb {

namespace {

// How much of the packed list is handed to zlib at a time.
constexpr std::size_t kInputBlock = 1 << 16;

// zlib's window bits for a gzip stream only (no zlib or raw deflate data).
constexpr int kGzipOnly = 16 + MAX_WBITS;

}  // namespace

GzipSource::GzipSource(ListSource& in) : in_(in), input_(new unsigned char[kInputBlock]) {
  ready_ = inflateInit2(&stream_, kGzipOnly) == Z_OK;
  if (!ready_) fail("cannot start the gzip unpacker");
}

GzipSource::~GzipSource() {
  if (ready_) inflateEnd(&stream_);
}

bool GzipSource::refill() {
  if (stream_.avail_in > 0 || input_ended_) return true;
  const long n = in_.read(reinterpret_cast<char*>(input_.get()), kInputBlock);
  if (n < 0) {
    failed_ = true;
    error_ = in_.error();
    return false;
  }
  input_ended_ = n == 0;
  stream_.next_in = input_.get();
  stream_.avail_in = static_cast<uInt>(n);
  return true;
}

bool GzipSource::next_member() {
  if (!refill()) return false;
  // Another member starts with the gzip signature; anything else after a member (zeros a
  // tape or a transfer added, say) ends the list.
  if (stream_.avail_in == 0 || stream_.next_in[0] != 0x1f) {
    ended_ = true;
    return false;
  }
  inflateReset(&stream_);
  return true;
}

long GzipSource::read(char* buffer, std::size_t size) {
  if (failed_) return -1;
  if (size > UINT_MAX) size = UINT_MAX;
  stream_.next_out = reinterpret_cast<unsigned char*>(buffer);
  stream_.avail_out = static_cast<uInt>(size);
  while (stream_.avail_out > 0 && !ended_ && !failed_) {
    if (!refill()) break;
    const int status = inflate(&stream_, Z_NO_FLUSH);
    if (status == Z_STREAM_END) {
      if (!next_member()) break;
    } else if (status == Z_BUF_ERROR && input_ended_) {
      fail("truncated gzip input");
    } else if (status == Z_MEM_ERROR) {
      fail("out of memory");
    } else if (status != Z_OK && status != Z_BUF_ERROR) {
      fail(stream_.msg != nullptr ? stream_.msg : "damaged gzip data");
    }
  }
  const std::size_t filled = size - stream_.avail_out;
  // Bytes unpacked before a failure are handed out first; the next read reports it.
  if (filled == 0 && failed_) return -1;
  return static_cast<long>(filled);
}

void GzipSource::fail(const char* reason) {
  failed_ = true;
  error_ = reason;
}

}  // namespace zeb
