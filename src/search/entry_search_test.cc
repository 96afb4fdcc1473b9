#include "search/entry_search.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "base/run_plan.h"
#include "support/recording_sink.h"

namespace zeb {
namespace {

// Feeds lists line by line (each ends with its LF). The search is made at the first list,
// when the settings are complete.
class SearchEvents : public ::testing::Test {
 protected:
  void list(std::string_view name, const std::vector<std::string>& lines) {
    if (!search_) search_ = std::make_unique<EntrySearch>(s_, sink_);
    lines_.insert(lines_.end(), lines.begin(), lines.end());
    search_->begin_list(name);
    for (std::size_t i = lines_.size() - lines.size(); i < lines_.size(); ++i)
      search_->process_line(lines_[i]);
    search_->finish_list();
  }
  long found() const { return search_->found(); }

  RunPlan s_;
  RecordingSink sink_;
  std::unique_ptr<EntrySearch> search_;
  std::deque<std::string> lines_;  // the lines stay where the search saw them
};

TEST_F(SearchEvents, ReportsEntriesAreasAndTheListsEnds) {
  s_.such.add("dos");
  s_.areasign.add("Area");
  s_.areasign.add("Bereich");
  list("a.lst", {"Kopf\n", "4DOS.ZIP 1 Shell\n", "              fuer DOS\n", "PK.ZIP 1 Packer\n",
                 "Area 2 / Bereich 2\n", "AB.ZIP 1 dos\n"});
  // One area report per sign the heading holds; the open entry is decided before the end.
  EXPECT_EQ(sink_.log,
            "begin a.lst\n"
            "entry 4DOS.ZIP 1 Shell\n               fuer DOS\n"
            "area Area 2 / Bereich 2\narea Area 2 / Bereich 2\n"
            "entry AB.ZIP 1 dos\nend\n");
  EXPECT_EQ(found(), 2);
}

TEST_F(SearchEvents, AreaFilterOnTheHeadingAsRead) {
  s_.such.add("a");
  s_.areasign.add("AREA");
  s_.areainclude.add("util");
  s_.areaexclude.add("\x84rger");
  s_.areaexclude.add("*");
  list("l", {"A.ZIP 1 a\n",                   // before any heading: searched
             "AREA Spiele\n", "B.ZIP 1 a\n",  // neither included nor excluded: kept out
             "AREA UTILITIES\n", "C.ZIP 1 a\n", "AREA Util \x8Erger\n",
             "D.ZIP 1 a\n",                            // \x8E (Ä) is not \x84 (ä)
             "AREA Util \x84rger\n", "E.ZIP 1 a\n"});  // exclude wins over include
  std::string names;                                   // the first letter of each entry found
  for (std::size_t at = sink_.log.find("entry "); at != std::string::npos;
       at = sink_.log.find("entry ", at + 1))
    names += sink_.log[at + 6];
  EXPECT_EQ(names, "ACD");
  EXPECT_EQ(found(), 3);
}

TEST_F(SearchEvents, EachListStartsOutsideAnyAreaAndTheCountGoesOn) {
  s_.such.add("a");
  s_.areasign.add("AREA");
  s_.areaexclude.add("*");
  list("eins", {"AREA x\n", "A.ZIP 1 a\n", "B.ZIP 1 a\n"});
  list("zwei", {"C.ZIP 1 a\n", "              a\n"});
  EXPECT_EQ(sink_.log,
            "begin eins\narea AREA x\nend\nbegin zwei\nentry C.ZIP 1 a\n               a\nend\n");
  EXPECT_EQ(found(), 1);
  list("drei", {"D.ZIP 1 a\n"});
  EXPECT_EQ(found(), 2);
}

}  // namespace
}  // namespace zeb
