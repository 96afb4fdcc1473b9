#include "search/result_record.h"

#include <cstring>

#include "search/entry_buffer.h"

namespace zeb {

namespace {

// A report as recorded: its kind, then what it carries. A text is its size (4 bytes) and its
// bytes; an entry is its flags, its line count, its line number (8 bytes), the size of each
// line (2 bytes) and the lines' bytes, a line feed between two lines. Made entries are a run:
// its flags, how many entries (4 bytes), the size of their bytes (4 bytes) and the bytes.
enum Kind : char { kBegin, kArea, kEntry, kMade, kEnd };
constexpr std::size_t kRunHead = 1 + 1 + 4 + 4;
enum Flags : char { kTermSeen = 1, kMarked = 2 };

// Fields follow each other without padding, so they are copied bytewise: a plain store could be
// misaligned.
template <typename T>
char* put(char* at, T value) {
  std::memcpy(at, &value, sizeof value);
  return at + sizeof value;
}

template <typename T>
const char* get(const char* at, T& value) {
  std::memcpy(&value, at, sizeof value);
  return at + sizeof value;
}

}  // namespace

char* ResultRecord::reserve(std::size_t size) {
  // Any other report ends the run of made entries before it.
  run_ = kNoRun;
  if (filling_.capacity - filling_.size < size) {
    hand_over();
    if (filling_.capacity < size) {
      filling_.capacity = size > chunk_size_ ? size : chunk_size_;
      filling_.bytes.reset(new char[filling_.capacity]);
    }
  }
  char* at = filling_.bytes.get() + filling_.size;
  filling_.size += size;
  return at;
}

void ResultRecord::list_begins(std::string_view name) {
  char* at = put(reserve(1 + 4 + name.size()), kBegin);
  at = put(at, static_cast<std::uint32_t>(name.size()));
  std::memcpy(at, name.data(), name.size());
}

void ResultRecord::area_entered(std::string_view heading) {
  saw_area_ = true;
  marking_ = false;
  char* at = put(reserve(1 + 4 + heading.size()), kArea);
  at = put(at, static_cast<std::uint32_t>(heading.size()));
  std::memcpy(at, heading.data(), heading.size());
}

void ResultRecord::entry_found(EntryBuffer& entry) {
  if (maker_) {
    made_added(maker_->make(entry, made_room(EntryMaker::kMaxMade)), 1);
    return;
  }
  // Each line but the last is followed by a line feed: replayed, the lines of an entry that
  // stood together in the list stand together again and are written in one piece.
  const std::size_t count = entry.count();
  std::size_t size = 1 + 1 + 1 + 8 + (count > 0 ? count - 1 : 0);
  for (std::size_t i = 0; i < count; ++i) size += 2 + entry.line(i).size();
  char* at = put(reserve(size), kEntry);
  at = put(at, static_cast<char>((entry.term_seen() ? kTermSeen : 0) | (marking_ ? kMarked : 0)));
  at = put(at, static_cast<std::uint8_t>(entry.count()));
  at = put(at, entry.line_number());
  for (std::size_t i = 0; i < entry.count(); ++i)
    at = put(at, static_cast<std::uint16_t>(entry.line(i).size()));
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) *at++ = '\n';
    std::memcpy(at, entry.line(i).data(), entry.line(i).size());
    at += entry.line(i).size();
  }
}

void ResultRecord::entries_made(std::string_view bytes, long count) {
  std::memcpy(made_room(bytes.size()), bytes.data(), bytes.size());
  made_added(bytes.size(), count);
}

// Made entries join the run just before them while it has their marking and they fit the
// chunk; else a run begins (in a new chunk where this one is full).
char* ResultRecord::made_room(std::size_t size) {
  const char flags = marking_ ? kMarked : 0;
  if (run_ != kNoRun && filling_.bytes[run_ + 1] == flags &&
      filling_.capacity - filling_.size >= size)
    return filling_.bytes.get() + filling_.size;
  char* run = reserve(kRunHead + size);
  filling_.size -= size;
  run_ = static_cast<std::size_t>(run - filling_.bytes.get());
  put(put(put(put(run, kMade), flags), std::uint32_t{0}), std::uint32_t{0});
  return run + kRunHead;
}

void ResultRecord::made_added(std::size_t size, long count) {
  char* run = filling_.bytes.get() + run_;
  std::uint32_t entries = 0, made = 0;
  get(get(run + 2, entries), made);
  put(put(run + 2, entries + static_cast<std::uint32_t>(count)),
      made + static_cast<std::uint32_t>(size));
  filling_.size += size;
}

void ResultRecord::list_ends() {
  *reserve(1) = kEnd;
}

void ResultRecord::hand_over(bool tell) {
  run_ = kNoRun;  // the run stays in the chunk handed over
  if (filling_.size == 0) return;
  const std::size_t size = filling_.size;
  {
    std::lock_guard<std::mutex> hold(lock_);
    ready_.push_back(std::move(filling_));
    filling_ = Chunk();
    if (!spare_.empty()) {
      filling_ = std::move(spare_.back());
      spare_.pop_back();
    }
    handed_ += size;
  }
  if (tell && on_hand_over_) on_hand_over_();
}

bool ResultRecord::ready() const {
  std::lock_guard<std::mutex> hold(lock_);
  return !ready_.empty();
}

bool ResultRecord::replay_chunk(SearchSink& to, EntryBuffer& scratch, const ReplayAs& as,
                                long& found) {
  Chunk chunk;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (ready_.empty()) return false;
    chunk = std::move(ready_.front());
    ready_.pop_front();
  }
  const char* at = chunk.bytes.get();
  const char* end = at + chunk.size;
  while (at < end) {
    char kind = 0;
    at = get(at, kind);
    if (kind == kEnd) {
      to.list_ends();
    } else if (kind == kMade) {
      char flags = 0;
      std::uint32_t count = 0, size = 0;
      at = get(get(get(at, flags), count), size);
      const std::string_view bytes(at, size);
      at += size;
      if ((flags & kMarked) != 0 && as.drop_marked) continue;
      found += count;
      to.entries_made(bytes, count);
    } else if (kind == kBegin || kind == kArea) {
      std::uint32_t size = 0;
      at = get(at, size);
      const std::string_view text(at, size);
      at += size;
      if (kind == kBegin) {
        to.list_begins(text);
      } else {
        to.area_entered(text);
      }
    } else {
      char flags = 0;
      std::uint8_t count = 0;
      std::uint64_t line_number = 0;
      at = get(get(get(at, flags), count), line_number);
      const char* text = at + 2 * count;
      scratch.clear();
      for (std::size_t i = 0; i < count; ++i) {
        std::uint16_t size = 0;
        at = get(at, size);
        scratch.add({text, size});
        text += size + (i + 1 < count ? 1 : 0);
      }
      at = text;
      if ((flags & kMarked) != 0 && as.drop_marked) continue;
      scratch.set_line_number(line_number + as.line_offset);
      if ((flags & kTermSeen) != 0) scratch.note_term_seen();
      ++found;
      to.entry_found(scratch);
    }
  }
  const std::size_t size = chunk.size;
  chunk.size = 0;
  {
    std::lock_guard<std::mutex> hold(lock_);
    spare_.push_back(std::move(chunk));
  }
  handed_ -= size;
  return true;
}

long ResultRecord::replay(SearchSink& to, EntryBuffer& scratch, const ReplayAs& as) {
  long found = 0;
  while (replay_chunk(to, scratch, as, found)) {
  }
  return found;
}

void ResultRecord::reset() {
  filling_.size = 0;
  run_ = kNoRun;
  std::lock_guard<std::mutex> hold(lock_);
  while (!ready_.empty()) {
    ready_.front().size = 0;
    spare_.push_back(std::move(ready_.front()));
    ready_.pop_front();
  }
  handed_ = 0;
  marking_ = false;
  saw_area_ = false;
}

}  // namespace zeb
