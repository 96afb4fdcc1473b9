#include "search/list_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/run_plan.h"
#include "support/recording_sink.h"

namespace zeb {
namespace {

// Gives its bytes, then fails as a read does that gave up waiting (Esc or a signal).
class GivenUpSource final : public ListSource {
 public:
  explicit GivenUpSource(std::string bytes) : bytes_(std::move(bytes)) {}
  long read(char* buffer, std::size_t size) override {
    if (bytes_.empty()) return -1;
    const std::size_t n = std::min(size, bytes_.size());
    std::memcpy(buffer, bytes_.data(), n);
    bytes_.erase(0, n);
    return static_cast<long>(n);
  }

 private:
  std::string bytes_;
};

// A stop that came while a read waited (waited_out), or on the way (neither), seen by the
// failed read (stopped) or by the look after a block (asked).
struct StopHalt {
  bool waited = false;
  bool in_read = true;
  std::optional<SearchEnd> asked() const {
    return in_read ? std::nullopt : std::optional<SearchEnd>(SearchEnd::kEsc);
  }
  bool signalled() const { return false; }
  bool stopped() const { return true; }
  bool waited_out() const { return waited; }
};

// After a wait that was given up, everything the list sent is searched: the open entry whose
// last line is whole is decided, one whose line was cut is not. A stop on the way decides
// nothing more.
TEST(ListSearch, StopAfterAWaitDecidesTheOpenEntryWhenItsLineIsWhole) {
  struct Case {
    const char* bytes;
    bool waited, in_read;
    const char* log;
  };
  const char* kOne = "begin l\nentry A.ZIP 1 treffer\n";
  const char* kTwo = "begin l\nentry A.ZIP 1 treffer\nentry B.ZIP 1 treffer\n";
  for (const Case& c : {
           Case{"A.ZIP 1 treffer\nB.ZIP 1 treffer\n", true, true, kTwo},
           Case{"A.ZIP 1 treffer\nB.ZIP 1 treffer\n", true, false, kTwo},
           Case{"A.ZIP 1 treffer\nB.ZIP 1 tref", true, true, kOne},
           Case{"A.ZIP 1 treffer\nB.ZIP 1 treffer\n", false, true, kOne},
           Case{"A.ZIP 1 treffer\nB.ZIP 1 treffer\n", false, false, kOne},
       }) {
    SCOPED_TRACE(std::string(c.bytes) + (c.waited ? " waited" : "") + (c.in_read ? " read" : ""));
    RunPlan plan;
    plan.such.add("treffer");
    RecordingSink sink;
    EntrySearch search(plan, sink);
    GivenUpSource source(c.bytes);
    StopHalt halt{c.waited, c.in_read};
    std::uint64_t bytes = 0;
    EXPECT_EQ(search_list(plan, 4096, halt, search, source, "l", bytes), SearchEnd::kEsc);
    EXPECT_EQ(sink.log, c.log);
  }
}

}  // namespace
}  // namespace zeb
