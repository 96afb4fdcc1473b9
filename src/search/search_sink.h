// What the search reports while it reads lists. The output implements it (ResultSink) and
// does all the writing; tests record it. The search names no printer.
#pragma once

#include <string_view>

namespace zeb {

class EntryBuffer;

class SearchSink {
 public:
  // A list begins; name is the list as it was given (typed, configured or found).
  virtual void list_begins(std::string_view name) = 0;
  // A line holds an area sign: heading is the line as read, its line end included when it
  // has one. Reported once for every sign the line holds, whether the area is searched or
  // not.
  virtual void area_entered(std::string_view heading) = 0;
  // An entry was found (and counted). The sink may change its lines in place: the search
  // drops them afterwards. Called once per found entry, never per line.
  virtual void entry_found(EntryBuffer& entry) = 0;
  // count entries found one after the other (and counted), already made into the bytes the
  // writer sends (search/entry_form.h): reported in place of their entry_found by a search
  // whose writer let its entries be made ahead.
  virtual void entries_made(std::string_view bytes, long count) = 0;
  // Every entry of the list has been reported. Not reported when the search stops early
  // (Esc, a read error).
  virtual void list_ends() = 0;

 protected:
  ~SearchSink() = default;
};

}  // namespace zeb
