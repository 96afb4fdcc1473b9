#include "input/packed_source.h"

#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "input/unpack_fault.h"

namespace zeb {

namespace {

// How much of the packed list is handed to the unpacker at a time.
constexpr std::size_t kInputBlock = 1 << 16;

// Enables the one reader the signature named. A reader that this build of the library
// would run as an outside program is refused.
int support(struct archive* a, Packing packing) {
  switch (packing) {
    case Packing::kGzip:
      return archive_read_support_filter_gzip(a);
    case Packing::kBzip2:
      return archive_read_support_filter_bzip2(a);
    case Packing::kXz:
      return archive_read_support_filter_xz(a);
    case Packing::kLzma:
      return archive_read_support_filter_lzma(a);
    case Packing::kZstd:
      return archive_read_support_filter_zstd(a);
    case Packing::kLz4:
      return archive_read_support_filter_lz4(a);
    case Packing::kCompress:
      return archive_read_support_filter_compress(a);
    case Packing::kZip:
      return archive_read_support_format_zip(a);
    case Packing::kLha:
      return archive_read_support_format_lha(a);
    case Packing::kSevenZip:
      return archive_read_support_format_7zip(a);
    case Packing::kRar:
      return archive_read_support_format_rar(a);
    case Packing::kRar5:
      return archive_read_support_format_rar5(a);
    case Packing::kCab:
      return archive_read_support_format_cab(a);
    case Packing::kTar:
      return archive_read_support_format_tar(a);
    case Packing::kPlain:
    case Packing::kArj:
      break;
  }
  return ARCHIVE_FATAL;
}

}  // namespace

PackedSource::PackedSource(Packing packing, ListSource& in, StopCheck& stop, int seek_fd,
                           Unpacker* below)
    : archive_(archive_read_new()),
      in_(in),
      stop_(stop),
      seek_fd_(seek_fd),
      below_(below),
      archive_members_(is_archive(packing)),
      input_(new char[kInputBlock]) {
  if (!open(packing)) fail();
}

PackedSource::~PackedSource() {
  archive_read_free(archive_);
}

bool PackedSource::open(Packing packing) {
  if (archive_ == nullptr) return false;
  if (support(archive_, packing) != ARCHIVE_OK) return false;
  // A stream's bytes come out as the one member of a "raw" archive; a stream that unpacks
  // to nothing is an "empty" one.
  if (is_stream(packing) && (archive_read_support_format_raw(archive_) != ARCHIVE_OK ||
                             archive_read_support_format_empty(archive_) != ARCHIVE_OK))
    return false;
  archive_read_set_callback_data(archive_, this);
  archive_read_set_read_callback(archive_, read_input);
  archive_read_set_skip_callback(archive_, skip_input);
  if (seek_fd_ >= 0) archive_read_set_seek_callback(archive_, seek_input);
  if (archive_read_open1(archive_) != ARCHIVE_OK) return false;
  // The empty reader also takes a stream whose first bytes could not be unpacked.
  return archive_format(archive_) != ARCHIVE_FORMAT_EMPTY || archive_errno(archive_) == 0;
}

long PackedSource::read_input(struct archive* a, void* self, const void** block) {
  auto* source = static_cast<PackedSource*>(self);
  // A long header, or members without content, take input without giving bytes.
  const long n =
      source->stop_.should_stop() ? -1 : source->in_.read(source->input_.get(), kInputBlock);
  if (n < 0) {
    source->input_failed_ = true;
    archive_set_error(a, EIO, "read error");
    return -1;
  }
  source->delivered_ += static_cast<std::uint64_t>(n);
  *block = source->input_.get();
  return n;
}

std::int64_t PackedSource::skip_input(struct archive*, void* self, std::int64_t request) {
  auto* source = static_cast<PackedSource*>(self);
  // Without a file to move in, the library reads over what it skips.
  if (source->seek_fd_ < 0 || ::lseek(source->seek_fd_, request, SEEK_CUR) < 0) return 0;
  return request;
}

std::int64_t PackedSource::seek_input(struct archive*, void* self, std::int64_t offset,
                                      int whence) {
  auto* source = static_cast<PackedSource*>(self);
  const off_t at = ::lseek(source->seek_fd_, offset, whence);
  return at < 0 ? ARCHIVE_FATAL : at;
}

long PackedSource::read(char* buffer, std::size_t size) {
  if (failed_) return -1;
  std::size_t filled = 0;
  while (filled < size && (data_left_ > 0 || next_block())) {
    const std::size_t n = data_left_ < size - filled ? data_left_ : size - filled;
    std::memcpy(buffer + filled, data_, n);
    filled += n;
    data_ += n;
    data_left_ -= n;
  }
  // Bytes read before a failure are handed out first; the next read reports it.
  if (filled == 0 && failed_) return -1;
  return static_cast<long>(filled);
}

bool PackedSource::next_block() {
  static constexpr char kLineFeed = '\n';
  while (!ended_ && !failed_) {
    if (stop_.should_stop()) {
      failed_ = true;
      return false;
    }
    if (!in_member_) {
      if (!next_member()) return false;
      // The end of a member ends its last line: members never run into each other.
      if (line_open_) {
        line_open_ = false;
        data_ = &kLineFeed;
        data_left_ = 1;
        return true;
      }
    }
    const void* block = nullptr;
    std::size_t size = 0;
    la_int64_t offset = 0;
    const int status = archive_read_data_block(archive_, &block, &size, &offset);
    if (status == ARCHIVE_EOF) {
      in_member_ = false;
    } else if (status != ARCHIVE_OK) {
      fail();
    } else if (size > 0) {
      data_ = static_cast<const char*>(block);
      data_left_ = size;
      line_open_ = data_[size - 1] != '\n';
      return true;
    }
  }
  return false;
}

bool PackedSource::next_member() {
  while (true) {
    struct archive_entry* entry = nullptr;
    const int status = archive_read_next_header(archive_, &entry);
    if (status == ARCHIVE_EOF) {
      ended_ = true;
      release();
      return false;
    }
    // A warning (a name in an odd character set, say) leaves the member readable.
    if (status < ARCHIVE_WARN) {
      fail();
      return false;
    }
    if (archive_entry_filetype(entry) != AE_IFREG) continue;
    const char* name = archive_entry_pathname(entry);
    member_.assign(name != nullptr ? name : "");
    in_member_ = true;
    return true;
  }
}

namespace {

bool says(std::string_view words, std::string_view part) {
  return words.find(part) != std::string_view::npos;
}

// The cause of a failure in libarchive's words.
UnpackCause cause_of(int number, std::string_view words) {
  if (number == ENOMEM) return UnpackCause::kMemory;
  if (says(words, "ncrypt") || says(words, "assphrase") || says(words, "assword"))
    return UnpackCause::kEncrypted;
  // zlib's Z_BUF_ERROR: the deflate data of a member ends early.
  // liblzma's LZMA_BUF_ERROR (10) in a zip member packed with LZMA or xz: its data ends early.
  if (says(words, "runcat") || says(words, "remature") || says(words, "nexpected end") ||
      says(words, "failed (-5)") || says(words, "unknown error 10"))
    return UnpackCause::kCut;
  if (says(words, "nsupported") || says(words, "not supported") || says(words, "nknown method") ||
      says(words, "nknown compression"))
    return UnpackCause::kMethod;
  if (says(words, "seek")) return UnpackCause::kNeedsFile;
  return UnpackCause::kDamaged;
}

}  // namespace

void PackedSource::fail() {
  failed_ = true;
  if (input_failed_) {
    error_ = in_.error();
    release();
    return;
  }
  const char* reason = archive_ != nullptr ? archive_error_string(archive_) : nullptr;
  std::string_view words = reason != nullptr ? reason : "";
  const UnpackCause cause = cause_of(archive_ != nullptr ? archive_errno(archive_) : ENOMEM, words);
  while (!words.empty() && (words.back() == '\n' || words.back() == ' ')) words.remove_suffix(1);
  // The library's words are added where they say more than the cause and a number.
  if (says(words, "unknown error") || says(words, "failed (-") || cause == UnpackCause::kEncrypted)
    words = {};
  const bool member = archive_members_ && in_member_ && !member_.empty();
  std::uint64_t at = 0;
  if (cause == UnpackCause::kCut) {
    const off_t read_to = seek_fd_ >= 0 ? ::lseek(seek_fd_, 0, SEEK_CUR) : -1;
    at = read_to >= 0 ? static_cast<std::uint64_t>(read_to) : delivered_;
  } else {
    const la_int64_t used = archive_ != nullptr
                                ? archive_filter_bytes(archive_, archive_filter_count(archive_) - 1)
                                : -1;
    at = used >= 0 ? static_cast<std::uint64_t>(used) : delivered_;
  }
  if (member) failed_member_ = member_;
  error_ = unpack_fault_text(cause, at, member, words);
  release();
}

// The unpacker's memory (its window, an archive's member table) goes back as soon as the list
// is read, though the list may wait longer for the search.
void PackedSource::release() {
  archive_read_free(archive_);
  archive_ = nullptr;
  // An archive may end before the stream it is packed in (a tar's last blocks of zeros).
  if (below_ != nullptr) below_->release();
}

}  // namespace zeb
