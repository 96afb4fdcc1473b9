#include "input/stream_source.h"

#include <bzlib.h>
#include <lz4frame.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>

#include "input/unpack_fault.h"
#include "input/unpack_limits.h"

namespace zeb {

namespace {

// How much of the packed list is handed to the unpacker at a time.
constexpr std::size_t kInputBlock = 1 << 16;

// Enough bytes to tell whether a further stream of the same packer starts.
constexpr std::size_t kStreamStart = 16;

// The largest window a zstd frame may ask for: 256 MiB.
constexpr int kZstdWindowLog = 28;
static_assert(kWindowLimit == std::uint64_t{1} << kZstdWindowLog);

// The window limit, and what liblzma needs besides its dictionary (about 64 KiB, an xz
// stream's decoder 32 KiB more).
constexpr std::uint64_t kLzmaMemoryLimit = kWindowLimit + (std::uint64_t{128} << 10);

}  // namespace

// One packer's library: unpacks one stream at a time.
class StreamSource::Decoder {
 public:
  enum class Step { kGoOn, kEnd, kFault };

  virtual ~Decoder() = default;
  virtual bool ready() const = 0;
  // Unpacks from in into out and moves both on; finish: no packed bytes follow in.
  virtual Step unpack(const unsigned char*& in, std::size_t& in_left, unsigned char*& out,
                      std::size_t& out_left, bool finish) = 0;
  // Starts over for a further stream.
  virtual void restart() = 0;
  // Whether head (the bytes after a stream) starts a further stream.
  virtual bool starts_stream(std::string_view head) const {
    return recognise_packing(head) == packing_;
  }

  // After kFault: its cause and the library's words for it (or nullptr).
  UnpackCause cause = UnpackCause::kDamaged;
  const char* detail = nullptr;

 protected:
  explicit Decoder(Packing packing) : packing_(packing) {}
  Step fault(UnpackCause why, const char* words) {
    cause = why;
    detail = words;
    return Step::kFault;
  }

 private:
  Packing packing_;
};

namespace {

// gzip members, unpacked by zlib, which checks each member's CRC and length.
class GzipDecoder final : public StreamSource::Decoder {
 public:
  GzipDecoder() : Decoder(Packing::kGzip) {
    // zlib's window bits for a gzip stream only (no zlib or raw deflate data).
    ready_ = inflateInit2(&stream_, 16 + MAX_WBITS) == Z_OK;
  }
  ~GzipDecoder() override {
    if (ready_) inflateEnd(&stream_);
  }
  bool ready() const override { return ready_; }
  Step unpack(const unsigned char*& in, std::size_t& in_left, unsigned char*& out,
              std::size_t& out_left, bool) override {
    stream_.next_in = const_cast<unsigned char*>(in);
    stream_.avail_in = static_cast<uInt>(std::min<std::size_t>(in_left, UINT_MAX));
    stream_.next_out = out;
    stream_.avail_out = static_cast<uInt>(std::min<std::size_t>(out_left, UINT_MAX));
    const uInt in_given = stream_.avail_in, out_given = stream_.avail_out;
    const int status = inflate(&stream_, Z_NO_FLUSH);
    in += in_given - stream_.avail_in;
    in_left -= in_given - stream_.avail_in;
    out += out_given - stream_.avail_out;
    out_left -= out_given - stream_.avail_out;
    switch (status) {
      case Z_OK:
      case Z_BUF_ERROR:
        return Step::kGoOn;
      case Z_STREAM_END:
        return Step::kEnd;
      case Z_MEM_ERROR:
        return fault(UnpackCause::kMemory, nullptr);
      default:
        if (stream_.msg != nullptr && std::strcmp(stream_.msg, "unknown compression method") == 0)
          return fault(UnpackCause::kMethod, nullptr);
        return fault(UnpackCause::kDamaged, stream_.msg);
    }
  }
  void restart() override { inflateReset(&stream_); }

 private:
  z_stream stream_{};
  bool ready_ = false;
};

class Bzip2Decoder final : public StreamSource::Decoder {
 public:
  Bzip2Decoder() : Decoder(Packing::kBzip2) { restart(); }
  ~Bzip2Decoder() override {
    if (ready_) BZ2_bzDecompressEnd(&stream_);
  }
  bool ready() const override { return ready_; }
  Step unpack(const unsigned char*& in, std::size_t& in_left, unsigned char*& out,
              std::size_t& out_left, bool) override {
    stream_.next_in = const_cast<char*>(reinterpret_cast<const char*>(in));
    stream_.avail_in = static_cast<unsigned>(std::min<std::size_t>(in_left, UINT_MAX));
    stream_.next_out = reinterpret_cast<char*>(out);
    stream_.avail_out = static_cast<unsigned>(std::min<std::size_t>(out_left, UINT_MAX));
    const unsigned in_given = stream_.avail_in, out_given = stream_.avail_out;
    const int status = BZ2_bzDecompress(&stream_);
    in += in_given - stream_.avail_in;
    in_left -= in_given - stream_.avail_in;
    out += out_given - stream_.avail_out;
    out_left -= out_given - stream_.avail_out;
    switch (status) {
      case BZ_OK:
        return Step::kGoOn;
      case BZ_STREAM_END:
        return Step::kEnd;
      case BZ_MEM_ERROR:
        return fault(UnpackCause::kMemory, nullptr);
      default:
        return fault(UnpackCause::kDamaged, nullptr);
    }
  }
  void restart() override {
    if (ready_) BZ2_bzDecompressEnd(&stream_);
    stream_ = bz_stream{};
    ready_ = BZ2_bzDecompressInit(&stream_, 0, 0) == BZ_OK;
  }

 private:
  bz_stream stream_{};
  bool ready_ = false;
};

// xz streams and bare LZMA streams, unpacked by liblzma.
class LzmaDecoder final : public StreamSource::Decoder {
 public:
  explicit LzmaDecoder(Packing packing) : Decoder(packing), xz_(packing == Packing::kXz) {
    restart();
  }
  ~LzmaDecoder() override { lzma_end(&stream_); }
  bool ready() const override { return ready_; }
  Step unpack(const unsigned char*& in, std::size_t& in_left, unsigned char*& out,
              std::size_t& out_left, bool finish) override {
    stream_.next_in = in;
    stream_.avail_in = in_left;
    stream_.next_out = out;
    stream_.avail_out = out_left;
    const lzma_ret status = lzma_code(&stream_, finish ? LZMA_FINISH : LZMA_RUN);
    in_left -= stream_.next_in - in;
    in = stream_.next_in;
    out_left -= stream_.next_out - out;
    out = stream_.next_out;
    switch (status) {
      case LZMA_OK:
      case LZMA_BUF_ERROR:  // no progress: cut off when nothing follows
        return Step::kGoOn;
      case LZMA_STREAM_END:
        return Step::kEnd;
      case LZMA_MEM_ERROR:
        return fault(UnpackCause::kMemory, nullptr);
      case LZMA_MEMLIMIT_ERROR:
        return fault(UnpackCause::kMemory, kOverWindowLimit);
      case LZMA_OPTIONS_ERROR:
        return fault(UnpackCause::kMethod, nullptr);
      default:
        return fault(UnpackCause::kDamaged, nullptr);
    }
  }
  void restart() override {
    // A dictionary over the limit is refused where the stream names it, before the memory is
    // taken.
    ready_ = (xz_ ? lzma_stream_decoder(&stream_, kLzmaMemoryLimit, 0)
                  : lzma_alone_decoder(&stream_, kLzmaMemoryLimit)) == LZMA_OK;
  }

 private:
  lzma_stream stream_ = LZMA_STREAM_INIT;
  bool xz_;
  bool ready_ = false;
};

// zstd frames; skippable frames among them are passed over by the library.
class ZstdDecoder final : public StreamSource::Decoder {
 public:
  ZstdDecoder() : Decoder(Packing::kZstd), context_(ZSTD_createDCtx()) {
    if (context_ != nullptr) ZSTD_DCtx_setParameter(context_, ZSTD_d_windowLogMax, kZstdWindowLog);
  }
  ~ZstdDecoder() override { ZSTD_freeDCtx(context_); }
  bool ready() const override { return context_ != nullptr; }
  Step unpack(const unsigned char*& in, std::size_t& in_left, unsigned char*& out,
              std::size_t& out_left, bool) override {
    ZSTD_inBuffer from{in, in_left, 0};
    ZSTD_outBuffer to{out, out_left, 0};
    const std::size_t result = ZSTD_decompressStream(context_, &to, &from);
    in += from.pos;
    in_left -= from.pos;
    out += to.pos;
    out_left -= to.pos;
    if (!ZSTD_isError(result)) return result == 0 ? Step::kEnd : Step::kGoOn;
    switch (ZSTD_getErrorCode(result)) {
      case ZSTD_error_memory_allocation:
        return fault(UnpackCause::kMemory, nullptr);
      case ZSTD_error_frameParameter_windowTooLarge:
        return fault(UnpackCause::kMemory, kOverWindowLimit);
      case ZSTD_error_frameParameter_unsupported:
      case ZSTD_error_version_unsupported:
        return fault(UnpackCause::kMethod, nullptr);
      default:
        return fault(UnpackCause::kDamaged, ZSTD_getErrorName(result));
    }
  }
  void restart() override {}  // the next frame starts by itself
  bool starts_stream(std::string_view head) const override {
    return skippable_frame_size(head) > 0 || Decoder::starts_stream(head);
  }

 private:
  ZSTD_DCtx* context_;
};

// lz4 frames; skippable frames among them are passed over by the library.
class Lz4Decoder final : public StreamSource::Decoder {
 public:
  Lz4Decoder() : Decoder(Packing::kLz4) {
    if (LZ4F_isError(LZ4F_createDecompressionContext(&context_, LZ4F_VERSION))) context_ = nullptr;
  }
  ~Lz4Decoder() override { LZ4F_freeDecompressionContext(context_); }
  bool ready() const override { return context_ != nullptr; }
  Step unpack(const unsigned char*& in, std::size_t& in_left, unsigned char*& out,
              std::size_t& out_left, bool) override {
    std::size_t from = in_left, to = out_left;
    const std::size_t result = LZ4F_decompress(context_, out, &to, in, &from, nullptr);
    in += from;
    in_left -= from;
    out += to;
    out_left -= to;
    if (LZ4F_isError(result)) {
      const char* name = LZ4F_getErrorName(result);
      if (std::strstr(name, "allocation") != nullptr) return fault(UnpackCause::kMemory, nullptr);
      return fault(UnpackCause::kDamaged, name);
    }
    return result == 0 ? Step::kEnd : Step::kGoOn;
  }
  void restart() override {}  // the next frame starts by itself
  bool starts_stream(std::string_view head) const override {
    return skippable_frame_size(head) > 0 || head.substr(0, 4) == "\x04\x22\x4D\x18";
  }

 private:
  LZ4F_dctx* context_ = nullptr;
};

std::unique_ptr<StreamSource::Decoder> make_decoder(Packing packing) {
  switch (packing) {
    case Packing::kGzip:
      return std::make_unique<GzipDecoder>();
    case Packing::kBzip2:
      return std::make_unique<Bzip2Decoder>();
    case Packing::kXz:
    case Packing::kLzma:
      return std::make_unique<LzmaDecoder>(packing);
    case Packing::kZstd:
      return std::make_unique<ZstdDecoder>();
    case Packing::kLz4:
      return std::make_unique<Lz4Decoder>();
    default:
      return nullptr;
  }
}

}  // namespace

StreamSource::StreamSource(Packing packing, ListSource& in, StopCheck& stop, std::uint64_t offset)
    : in_(in),
      stop_(stop),
      decoder_(make_decoder(packing)),
      input_(new unsigned char[kInputBlock]),
      offset_(offset) {
  if (decoder_ == nullptr || !decoder_->ready()) {
    failed_ = true;
    error_ = unpack_fault_text(UnpackCause::kMemory, 0, false, {});
  }
}

StreamSource::~StreamSource() = default;

bool StreamSource::refill(std::size_t want) {
  if (end_ - at_ >= want || input_ended_) return true;
  if (at_ == end_ || kInputBlock - at_ < want) {
    std::memmove(input_.get(), input_.get() + at_, end_ - at_);
    offset_ += at_;
    end_ -= at_;
    at_ = 0;
  }
  while (end_ - at_ < want) {
    // Streams without content take input without giving bytes: the stop is asked before each
    // further block of a read, never before its first, so that bytes read before a stop came
    // are unpacked and searched.
    const long n = read_more_ && stop_.should_stop()
                       ? -1
                       : in_.read(reinterpret_cast<char*>(input_.get() + end_), kInputBlock - end_);
    read_more_ = true;
    if (n < 0) {
      failed_ = true;
      input_failed_ = true;
      error_ = in_.error();
      return false;
    }
    if (n == 0) {
      input_ended_ = true;
      break;
    }
    end_ += static_cast<std::size_t>(n);
  }
  return true;
}

bool StreamSource::next_stream() {
  // Zero bytes after a stream are block padding.
  while (true) {
    const unsigned char* data = input_.get();
    at_ = std::find_if(data + at_, data + end_, [](unsigned char c) { return c != 0; }) - data;
    if (at_ < end_) break;
    if (!refill(1)) return false;
    if (at_ == end_) {
      ended_ = true;
      return false;
    }
  }
  if (!refill(kStreamStart)) return false;
  const std::string_view head(reinterpret_cast<const char*>(input_.get() + at_),
                              std::min(end_ - at_, kStreamStart));
  if (!decoder_->starts_stream(head)) {
    failed_ = true;
    error_ = unpack_fault_text(UnpackCause::kDamaged, offset_ + at_, false,
                               "fremde Daten nach dem Ende der gepackten Daten");
    return false;
  }
  decoder_->restart();
  if (!decoder_->ready()) {
    failed_ = true;
    error_ = unpack_fault_text(UnpackCause::kMemory, offset_ + at_, false, {});
    return false;
  }
  return true;
}

long StreamSource::read(char* buffer, std::size_t size) {
  if (failed_) return -1;
  read_more_ = false;
  auto* out = reinterpret_cast<unsigned char*>(buffer);
  std::size_t out_left = size;
  while (out_left > 0 && !ended_ && !failed_) {
    if (at_ == end_ && !refill(1)) break;
    const unsigned char* in = input_.get() + at_;
    std::size_t in_left = end_ - at_;
    const std::size_t out_before = out_left;
    const Decoder::Step step = decoder_->unpack(in, in_left, out, out_left, input_ended_);
    const bool progress = in_left != end_ - at_ || out_left != out_before;
    at_ = end_ - in_left;
    if (step == Decoder::Step::kEnd) {
      next_stream();
    } else if (step == Decoder::Step::kFault) {
      failed_ = true;
      error_ = unpack_fault_text(decoder_->cause, offset_ + at_, false,
                                 decoder_->detail != nullptr ? decoder_->detail : "");
    } else if (!progress && input_ended_) {
      // The packed data goes on where the packed bytes end.
      failed_ = true;
      error_ = unpack_fault_text(UnpackCause::kCut, offset_ + end_, false, {});
    } else if (!progress && in_left > 0) {
      failed_ = true;
      error_ = unpack_fault_text(UnpackCause::kDamaged, offset_ + at_, false, {});
    }
  }
  if (ended_ || failed_) release();
  const std::size_t filled = size - out_left;
  // Bytes unpacked before a failure are handed out first; the next read reports it.
  if (filled == 0 && failed_) return -1;
  return static_cast<long>(filled);
}

void StreamSource::release() {
  // Given back from above (an archive that ended first): nothing is read here any more.
  if (!failed_) ended_ = true;
  decoder_.reset();
  input_.reset();
}

}  // namespace zeb
