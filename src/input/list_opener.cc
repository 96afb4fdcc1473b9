#include "input/list_opener.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "input/gzip_source.h"
#include "input/packed_source.h"
#include "input/signature.h"

namespace zeb {

namespace {

// The first bytes of a list, read ahead to recognise its packing.
struct Head {
  std::string bytes;
  long end = 1;  // 1 while more may follow, else what the last read gave: 0 at the end, -1
};

Head read_head(ListSource& source) {
  Head head;
  head.bytes.resize(kSignatureBytes);
  std::size_t filled = 0;
  while (filled < kSignatureBytes) {
    const long n = source.read(head.bytes.data() + filled, kSignatureBytes - filled);
    if (n <= 0) {
      head.end = n;
      break;
    }
    filled += static_cast<std::size_t>(n);
  }
  head.bytes.resize(filled);
  return head;
}

// A file's first bytes, read where they lie: the descriptor stays at the start.
bool peek_file(int fd, Head& head) {
  head.bytes.resize(kSignatureBytes);
  std::size_t filled = 0;
  while (filled < kSignatureBytes) {
    const ssize_t n = ::pread(fd, head.bytes.data() + filled, kSignatureBytes - filled,
                              static_cast<off_t>(filled));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  head.bytes.resize(filled);
  return true;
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

 private:
  Head head_;
  std::size_t at_ = 0;
  ListSource& rest_;
};

}  // namespace

OpenedList::OpenedList(OpenedList&& other) noexcept
    : fault_(other.fault_),
      packed_(other.packed_),
      fd_(other.fd_),
      layers_(std::move(other.layers_)) {
  other.fd_ = -1;
}

OpenedList& OpenedList::operator=(OpenedList&& other) noexcept {
  if (this != &other) {
    close();
    fault_ = other.fault_;
    packed_ = other.packed_;
    fd_ = other.fd_;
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

OpenedList open_list(std::string_view path) {
  OpenedList list;
  int fd = STDIN_FILENO;
  if (path != "-") {
    fd = ::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      list.fault_ = ListFault::kCannotOpen;
      return list;
    }
    list.fd_ = fd;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    list.fault_ = ListFault::kCannotOpen;
    return list;
  }
  // Standard input is read as a stream even when it is a file: its bytes are read once.
  list.read_from(fd, list.fd_ >= 0 && S_ISREG(st.st_mode));
  return list;
}

OpenedList open_list_file(int fd) {
  OpenedList list;
  list.read_from(fd, true);
  return list;
}

void OpenedList::read_from(int fd, bool file) {
  ListSource* top = &add<DescriptorSource>(fd);
  Head head;
  if (file) {
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    if (!peek_file(fd, head)) {
      fault_ = ListFault::kCannotRead;
      return;
    }
  } else {
    head = read_head(*top);
  }
  Packing packing = recognise_packing(head.bytes);
  if (!file) top = &add<HeadSource>(std::move(head), *top);
  if (packing == Packing::kPlain) return;
  packed_ = true;
  if (packing == Packing::kArj) {
    fault_ = ListFault::kArj;
  } else if (packing == Packing::kSevenZip && !file) {
    fault_ = ListFault::kNeedsFile;
  } else if (is_archive(packing)) {
    add<PackedSource>(packing, *top, file ? fd : -1);
  } else {
    // What a stream unpacks to may be an archive itself (a packed tar). gzip is unpacked by
    // zlib itself: libarchive's gzip reader does not check the CRC and length at a
    // member's end.
    if (packing == Packing::kGzip)
      top = &add<GzipSource>(*top);
    else
      top = &add<PackedSource>(packing, *top);
    Head inner = read_head(*top);
    packing = recognise_packing(inner.bytes);
    top = &add<HeadSource>(std::move(inner), *top);
    if (packing == Packing::kArj) {
      fault_ = ListFault::kArj;
    } else if (packing == Packing::kSevenZip) {
      fault_ = ListFault::kNeedsFile;
    } else if (is_archive(packing)) {
      add<PackedSource>(packing, *top);
    }
  }
}

const char* fault_text(ListFault fault) {
  switch (fault) {
    case ListFault::kNone:
      break;
    case ListFault::kCannotOpen:
      return "Fileliste nicht vorhanden bzw. fehlerhaft!\n";
    case ListFault::kCannotRead:
      return "Fehler beim Lesen der Fileliste!\n";
    case ListFault::kArj:
      return "ARJ-Archive k\x94nnen nicht gelesen werden!\n";
    case ListFault::kNeedsFile:
      return "7z-Archive k\x94nnen nur direkt aus einer Datei gelesen werden!\n";
  }
  return "";
}

std::string read_failure_text(const ListSource& source) {
  const std::string reason = source.error();
  if (reason.empty()) return "Fehler beim Lesen der Fileliste!\n";
  return "Fehler beim Entpacken der Fileliste!\n" + reason + "\n";
}

}  // namespace zeb
