/*
 * Passes each search report on while counting, and settles a list once in close_list, at its end,
 * the next list's start or the run's end.
 */
#include "output/list_tally.h"

#include "output/channel.h"

namespace zeb {

void ListTally::list_begins(std::string_view name) {
  // A list that reported no end is settled before its name and count are overwritten.
  close_list();
  name_.assign(name);
  found_in_list_ = 0;
  open_ = true;
  ++lists_;
  results_.list_begins(name);
}

void ListTally::area_entered(std::string_view heading) {
  results_.area_entered(heading);
}

void ListTally::entry_found(EntryBuffer& entry) {
  ++found_in_list_;
  results_.entry_found(entry);
}

void ListTally::entries_made(std::string_view bytes, long count) {
  found_in_list_ += count;
  results_.entries_made(bytes, count);
}

void ListTally::list_ends() {
  results_.list_ends();
  close_list();
}

void ListTally::close_list() {
  if (!open_) return;
  open_ = false;
  if (found_in_list_ == 0) return;
  ++lists_with_hits_;
  if (options_.form != ResultForm::kCount && options_.form != ResultForm::kFilesWithMatches) return;
  out_.write_name(name_);
  if (options_.form == ResultForm::kCount) out_.write_bytes(":" + std::to_string(found_in_list_));
  // The length 1 keeps the NUL: "\0" alone would convert to an empty view.
  out_.write_bytes(options_.null_ends ? std::string_view("\0", 1) : "\n");
  out_.piece_done();
}

}  // namespace zeb
