#include "search/entry_search.h"

#include "base/run_plan.h"
#include "search/search_sink.h"

namespace zeb {

EntrySearch::EntrySearch(const RunPlan& plan, SearchSink& sink)
    : plan_(plan),
      sink_(sink),
      exclude_every_area_(excludes_every_area(plan.areaexclude)),
      matcher_(plan) {}

void EntrySearch::begin_list(std::string_view name) {
  entry_.clear();
  area_allowed_ = true;
  sink_.list_begins(name);
}

void EntrySearch::begin_piece() {
  entry_.clear();
  area_allowed_ = true;
}

void EntrySearch::flush_entry() {
  if (area_allowed_ && matcher_.match(entry_)) {
    ++found_;
    sink_.entry_found(entry_);
  }
  entry_.clear();
}

LineKind EntrySearch::process_line(std::string_view line) {
  const LineKind kind = classify_line(line, entry_.open());
  switch (kind) {
    case LineKind::kHead:
      flush_entry();
      entry_.add(line);
      entry_.set_line_number(line_number_);
      break;
    case LineKind::kContinuation:
      entry_.add(line);
      break;
    case LineKind::kOther:
      flush_entry();
      for (const auto& sign : plan_.areasign) {
        if (line.find(sign.view()) != std::string_view::npos) enter_area(line);
      }
      break;
  }
  return kind;
}

void EntrySearch::finish_list() {
  flush_entry();
  sink_.list_ends();
}

// The heading decides whether the area's entries are searched: an area include term lets
// them in, an area exclude term keeps them out (and wins); terms are looked for in the line
// as read, untranslated.
void EntrySearch::enter_area(std::string_view heading) {
  sink_.area_entered(heading);
  area_allowed_ = !exclude_every_area_;
  for (const auto& term : plan_.areainclude)
    if (contains_folded(heading, term.view())) area_allowed_ = true;
  for (const auto& term : plan_.areaexclude)
    if (contains_folded(heading, term.view())) area_allowed_ = false;
}

}  // namespace zeb
