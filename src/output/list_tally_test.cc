#include "output/list_tally.h"

#include <gtest/gtest.h>

#include <string>

#include "output/channel.h"
#include "search/entry_buffer.h"
#include "support/recording_sink.h"

namespace zeb {
namespace {

struct TallyRun {
  explicit TallyRun(ResultForm form) {
    options.form = form;
    options.null_ends = false;
  }
  // Lists named by their hits: "a2" is list a with two entries found; a list that ends with
  // '!' is stopped on the way (no end reported).
  std::string run(std::initializer_list<std::string> lists) {
    std::string written;
    {
      Channel out(&written, LineEnds::kCrLf);
      ListTally tally(results, out, options);
      EntryBuffer entry;
      entry.add("A.ZIP 1 x\n");
      for (const std::string& list : lists) {
        tally.list_begins(list.substr(0, 1));
        for (int i = 0; i < list[1] - '0'; ++i) tally.entry_found(entry);
        if (list.back() != '!') tally.list_ends();
      }
      tally.run_ends();
      figures = std::to_string(tally.lists()) + "/" + std::to_string(tally.lists_with_hits());
    }
    return written;
  }
  LongOptions options;
  RecordingSink results;
  std::string figures;
};

TEST(ListTally, OneLineForEachListWithHitsWhateverTheOutputsLineEnds) {
  TallyRun count(ResultForm::kCount);
  EXPECT_EQ(count.run({"a2", "b0", "c1"}), "a:2\nc:1\n");
  EXPECT_EQ(count.figures, "3/2");
  // Every report is passed on to the writer of results.
  EXPECT_EQ(count.results.log.substr(0, 10), "begin a\nen");
  TallyRun names(ResultForm::kFilesWithMatches);
  names.options.null_ends = true;
  EXPECT_EQ(names.run({"a2", "b0", "c1"}), std::string("a\0c\0", 4));
}

TEST(ListTally, AListStoppedOnTheWayCountsWhatWasFound) {
  TallyRun count(ResultForm::kCount);
  EXPECT_EQ(count.run({"a1", "b3!"}), "a:1\nb:3\n");
  EXPECT_EQ(count.figures, "2/2");
  // Without --count or --files-with-matches only the figures are kept.
  TallyRun entries(ResultForm::kEntries);
  EXPECT_EQ(entries.run({"a1", "b0"}), "");
  EXPECT_EQ(entries.figures, "2/1");
}

}  // namespace
}  // namespace zeb
