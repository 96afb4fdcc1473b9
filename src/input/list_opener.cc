#include "input/list_opener.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "input/member_table.h"
#include "input/packed_source.h"
#include "input/signature.h"
#include "input/stream_source.h"
#include "input/unpack_fault.h"
#include "input/unpack_limits.h"

namespace zeb {

namespace {

// How much is read at a time to pass over a skippable frame in a stream.
constexpr std::uint64_t kSkipBlock = 1 << 16;

// The first bytes of a list, read ahead to recognise its packing.
struct Head {
  std::string bytes;
  long end = 1;  // 1 while more may follow, else what the last read gave: 0 at the end, -1
};

// Reads the first bytes of source into head, after those it holds.
void read_head(ListSource& source, Head& head) {
  std::size_t filled = head.bytes.size();
  head.bytes.resize(kSignatureBytes);
  while (filled < kSignatureBytes) {
    const long n = source.read(head.bytes.data() + filled, kSignatureBytes - filled);
    if (n <= 0) {
      head.end = n;
      break;
    }
    filled += static_cast<std::size_t>(n);
  }
  head.bytes.resize(filled);
}

Head read_head(ListSource& source) {
  Head head;
  read_head(source, head);
  return head;
}

// A file's first bytes from offset on, read where they lie: the descriptor stays where it is.
bool peek_file(int fd, Head& head, std::uint64_t offset) {
  head.bytes.resize(kSignatureBytes);
  std::size_t filled = 0;
  while (filled < kSignatureBytes) {
    const ssize_t n = ::pread(fd, head.bytes.data() + filled, kSignatureBytes - filled,
                              static_cast<off_t>(offset + filled));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  head.bytes.resize(filled);
  return true;
}

// Reads over count bytes of source, adding each one read to done: 1 when they were all
// there, else what the read that ended early gave (0 at the end, -1 on a failure or when
// stop, asked before each block after the first, says so).
long read_over(ListSource& source, std::uint64_t count, std::uint64_t& done, StopCheck& stop) {
  std::string scratch(count < kSkipBlock ? count : kSkipBlock, '\0');
  for (bool first = true; count > 0; first = false) {
    if (!first && stop.should_stop()) return -1;
    const long n = source.read(scratch.data(), count < scratch.size() ? count : scratch.size());
    if (n <= 0) return n;
    count -= static_cast<std::uint64_t>(n);
    done += static_cast<std::uint64_t>(n);
  }
  return 1;
}

// Hands out the bytes read ahead, then reads on from where they came; a source that ended
// while they were read is not asked again.
class HeadSource final : public ListSource {
 public:
  HeadSource(Head head, ListSource& rest) : head_(std::move(head)), rest_(rest) {}

  long read(char* buffer, std::size_t size) override {
    if (at_ < head_.bytes.size()) {
      const std::size_t left = head_.bytes.size() - at_;
      const std::size_t n = left < size ? left : size;
      std::memcpy(buffer, head_.bytes.data() + at_, n);
      at_ += n;
      return static_cast<long>(n);
    }
    return head_.end <= 0 ? head_.end : rest_.read(buffer, size);
  }
  std::string error() const override { return rest_.error(); }
  bool unpack_failed() const override { return rest_.unpack_failed(); }
  std::string failed_member() const override { return rest_.failed_member(); }

 private:
  Head head_;
  std::size_t at_ = 0;
  ListSource& rest_;
};

// How long a 7z archive says it is: its start header names where its last header lies.
std::uint64_t seven_zip_size(std::string_view head) {
  auto le64 = [&](std::size_t at) {
    std::uint64_t v = 0;
    for (std::size_t i = 8; i-- > 0;) v = v << 8 | static_cast<unsigned char>(head[at + i]);
    return v;
  };
  return head.size() < 32 ? 0 : 32 + le64(12) + le64(20);
}

// Why a list packed so cannot be read: ARJ never is; a 7z archive's member table lies at its
// end, so it is read only from the file itself (file), never from a stream.
ListFault packing_fault(Packing packing, bool file) {
  if (packing == Packing::kArj) return ListFault::kArj;
  if (packing == Packing::kSevenZip && !file) return ListFault::kNeedsFile;
  return ListFault::kNone;
}

// A list that failed before its first byte: every read reports why.
class FailedSource final : public ListSource {
 public:
  explicit FailedSource(std::string reason, bool unpacking = true)
      : reason_(std::move(reason)), unpacking_(unpacking) {}
  long read(char*, std::size_t) override { return -1; }
  std::string error() const override { return reason_; }
  bool unpack_failed() const override { return unpacking_; }

 private:
  std::string reason_;
  bool unpacking_;
};

}  // namespace

OpenedList::OpenedList() : stop_(std::make_unique<StopRelay>()) {}

OpenedList::OpenedList(OpenedList&& other) noexcept
    : fault_(other.fault_),
      packed_(other.packed_),
      fd_(other.fd_),
      share_(std::move(other.share_)),
      stop_(std::move(other.stop_)),
      layers_(std::move(other.layers_)) {
  other.fd_ = -1;
}

OpenedList& OpenedList::operator=(OpenedList&& other) noexcept {
  if (this != &other) {
    close();
    fault_ = other.fault_;
    packed_ = other.packed_;
    fd_ = other.fd_;
    share_ = std::move(other.share_);
    stop_ = std::move(other.stop_);
    layers_ = std::move(other.layers_);
    other.fd_ = -1;
  }
  return *this;
}

OpenedList::~OpenedList() {
  close();
}

void OpenedList::close() {
  // The top layer reads from the ones below it: it goes first.
  while (!layers_.empty()) layers_.pop_back();
  share_.end();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

template <typename Layer, typename... Args>
Layer& OpenedList::add(Args&&... args) {
  auto layer = std::make_unique<Layer>(std::forward<Args>(args)...);
  Layer& made = *layer;
  layers_.push_back(std::move(layer));
  return made;
}

OpenedList open_list(std::string_view path, StopCheck& stop, ReadWait* wait) {
  OpenedList list;
  list.ask(stop);
  int fd = STDIN_FILENO;
  if (path != "-") {
    // Non-blocking, so that a FIFO without a writer is waited for where the wait can give up
    // (its reads wait as ever once the flag is cleared).
    fd = ::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC | (wait ? O_NONBLOCK : 0));
    if (fd < 0) {
      list.fault_ = ListFault::kCannotOpen;
      return list;
    }
    list.fd_ = fd;
    if (wait) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    list.fault_ = ListFault::kCannotOpen;
    return list;
  }
  // Standard input is read as a stream even when it is a file: its bytes are read once.
  list.read_from(fd, list.fd_ >= 0 && S_ISREG(st.st_mode), wait);
  return list;
}

OpenedList open_list_file(int fd, StopCheck& stop, BudgetShare share) {
  OpenedList list;
  list.ask(stop);
  list.share_ = std::move(share);
  list.read_from(fd, true);
  list.share_.opened();
  return list;
}

// Many skippable frames take long to pass over however small each is: the stop is asked
// before each after the first. A list stopped so fails its reads.
bool OpenedList::stopped(std::uint64_t skipped) {
  if (skipped == 0 || !stop_->should_stop()) return false;
  add<FailedSource>(std::string(), false);
  return true;
}

void OpenedList::read_from(int fd, bool file, ReadWait* wait) {
  ListSource* top = &add<DescriptorSource>(fd, file ? nullptr : wait);
  Head head;
  // Skippable frames before the first other frame are passed over here, however long: that
  // frame tells the packing.
  std::uint64_t skipped = 0;
  if (file) {
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    if (!peek_file(fd, head, 0)) {
      add<FailedSource>(std::strerror(errno), false);
      return;
    }
    struct stat st;
    while (const std::uint64_t frame = skippable_frame_size(head.bytes)) {
      if (stopped(skipped)) return;
      skipped += frame;
      if (::fstat(fd, &st) != 0 || !peek_file(fd, head, skipped)) {
        add<FailedSource>(std::strerror(errno), false);
        return;
      }
      if (skipped > static_cast<std::uint64_t>(st.st_size)) {
        add<FailedSource>(unpack_fault_text(UnpackCause::kCut,
                                            static_cast<std::uint64_t>(st.st_size), false, {}));
        packed_ = true;
        return;
      }
    }
    if (skipped > 0 && ::lseek(fd, static_cast<off_t>(skipped), SEEK_SET) < 0) {
      add<FailedSource>(std::strerror(errno), false);
      return;
    }
  } else {
    head = read_head(*top);
    while (const std::uint64_t frame = skippable_frame_size(head.bytes)) {
      if (stopped(skipped)) return;
      const std::uint64_t held = head.bytes.size();
      std::uint64_t done = skipped + held;
      skipped += frame;
      if (frame <= held) {
        head.bytes.erase(0, frame);
      } else {
        head.bytes.clear();
        const long over = head.end <= 0 ? head.end : read_over(*top, frame - held, done, *stop_);
        if (over < 0) {
          add<FailedSource>(top->error(), false);
          return;
        }
        if (over == 0) {
          packed_ = true;
          add<FailedSource>(unpack_fault_text(UnpackCause::kCut, done, false, {}));
          return;
        }
      }
      if (head.end > 0) read_head(*top, head);
    }
  }
  Packing packing = recognise_packing(head.bytes);
  // Frames of lz4 (not its older format) are read by the lz4 library itself.
  const bool lz4_frames = head.bytes.starts_with("\x04\x22\x4D\x18");
  const bool empty = head.bytes.empty();
  const std::uint64_t seven_zip_end =
      packing == Packing::kSevenZip ? seven_zip_size(head.bytes) : 0;
  if (!file) top = &add<HeadSource>(std::move(head), *top);
  if (skipped > 0) {
    packed_ = true;
    // A list of skippable frames only is empty; after them come zstd or lz4 frames.
    if (empty) return;
    if (packing != Packing::kZstd && !lz4_frames) {
      add<FailedSource>(
          unpack_fault_text(UnpackCause::kDamaged, skipped, false, "kein zstd- oder lz4-Rahmen"));
      return;
    }
  }
  if (packing == Packing::kPlain) return;
  packed_ = true;
  fault_ = packing_fault(packing, file);
  if (fault_ != ListFault::kNone) return;
  if (file && member_table_bytes(packing, fd) > kMemberTableLimit) {
    // Read from the file, an archive's member table is read whole before its first member.
    fault_ = ListFault::kOverMemoryLimit;
  } else if (file && archive_dictionary_bytes(packing, fd) > kWindowLimit) {
    // The library unpacks an archive's members with whatever dictionary they name.
    fault_ = ListFault::kOverWindowLimit;
  } else if (is_archive(packing)) {
    struct stat st;
    // A 7z archive's table of members lies at its end: a part of one that was cut off (or
    // split into volumes) cannot be read at all.
    if (packing == Packing::kSevenZip && ::fstat(fd, &st) == 0 &&
        seven_zip_end > static_cast<std::uint64_t>(st.st_size)) {
      add<FailedSource>(unpack_fault_text(UnpackCause::kCut, static_cast<std::uint64_t>(st.st_size),
                                          false,
                                          "das 7z-Archiv ist " + std::to_string(seven_zip_end) +
                                              " Bytes lang; ein Teil eines mehrteiligen Archivs?"));
      return;
    }
    share_.take(packing);
    add<PackedSource>(packing, *top, *stop_, file ? fd : -1);
  } else {
    share_.take(packing);
    // What a stream unpacks to may be an archive itself (a packed tar). compress and the
    // older lz4 format are left to libarchive.
    Unpacker* stream = nullptr;
    if (packing == Packing::kCompress || (packing == Packing::kLz4 && !lz4_frames)) {
      auto& layer = add<PackedSource>(packing, *top, *stop_);
      top = &layer;
      stream = &layer;
    } else {
      auto& layer = add<StreamSource>(packing, *top, *stop_, skipped);
      top = &layer;
      stream = &layer;
    }
    Head inner = read_head(*top);
    packing = recognise_packing(inner.bytes);
    top = &add<HeadSource>(std::move(inner), *top);
    // What a stream unpacks to is never the file itself.
    fault_ = packing_fault(packing, false);
    if (fault_ != ListFault::kNone) {
      // A list refused is never read on: its unpacker's memory goes back now.
      stream->release();
    } else if (is_archive(packing)) {
      share_.take(packing);
      add<PackedSource>(packing, *top, *stop_, -1, stream);
    }
  }
}

const char* fault_text(ListFault fault) {
  switch (fault) {
    case ListFault::kNone:
      break;
    case ListFault::kCannotOpen:
      return "Fileliste nicht vorhanden bzw. fehlerhaft!\n";
    case ListFault::kArj:
      return "ARJ-Archive k\x94nnen nicht gelesen werden!\n";
    case ListFault::kNeedsFile:
      return "7z-Archive k\x94nnen nur direkt aus einer Datei gelesen werden!\n";
    case ListFault::kOverMemoryLimit:
      return "Archiv mit zu vielen Mitgliedern: Verzeichnis der Mitglieder \x81"
             "ber der Speichergrenze von 64 MiB!\n";
    case ListFault::kOverWindowLimit:
      return "Archiv mit zu gro\xE1"
             "em W\x94rterbuch: \x81"
             "ber der Speichergrenze von 256 MiB!\n";
  }
  return "";
}

std::string read_failure_text(const ListSource& source) {
  const std::string reason = source.error();
  std::string text = source.unpack_failed() ? "Fehler beim Entpacken der Fileliste!\n"
                                            : "Fehler beim Lesen der Fileliste!\n";
  if (!reason.empty()) text += reason + "\n";
  return text;
}

}  // namespace zeb
