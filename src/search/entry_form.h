// How found entries go out, where the writer lets them be made ahead: on the thread that finds
// them, into the very bytes the writer sends, so that the thread that writes in order only
// copies them (SearchSink::entries_made).
#pragma once

#include <cstddef>
#include <memory>

#include "base/list_format.h"

namespace zeb {

class EntryBuffer;

// Makes the entries of one thread at a time.
class EntryMaker {
 public:
  // The most bytes an entry is made into: each line cut to 79 columns, each byte at most a glyph
  // of three bytes, CR LF.
  static constexpr std::size_t kMaxMade = kMaxEntryLines * (79 * 3 + 2);

  virtual ~EntryMaker() = default;
  // Writes the entry at to (room for kMaxMade bytes) as the writer sends it, its lines
  // changed in place as the writer changes them; gives the size.
  virtual std::size_t make(EntryBuffer& entry, char* to) = 0;
};

class EntryForm {
 public:
  // A maker for one more thread; the form must outlive it.
  virtual std::unique_ptr<EntryMaker> maker() const = 0;

 protected:
  ~EntryForm() = default;
};

}  // namespace zeb
