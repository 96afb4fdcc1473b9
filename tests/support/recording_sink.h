// A sink for tests: everything the search reports, as one line of text per event (entry
// lines keep their own line ends).
#pragma once

#include <string>
#include <string_view>

#include "search/entry_buffer.h"
#include "search/search_sink.h"

namespace zeb {

class RecordingSink : public SearchSink {
 public:
  void list_begins(std::string_view name) override { log += "begin " + std::string(name) + "\n"; }
  void area_entered(std::string_view heading) override { log += "area " + std::string(heading); }
  void entry_found(EntryBuffer& entry) override {
    log += "entry";
    if (line_numbers) log += "@" + std::to_string(entry.line_number());
    for (std::size_t i = 0; i < entry.count(); ++i) log += " " + std::string(entry.line(i));
  }
  void entries_made(std::string_view bytes, long count) override {
    log += "made " + std::to_string(count) + " " + std::string(bytes);
  }
  void list_ends() override { log += "end\n"; }

  std::string log;
  // Each entry is logged with its line number.
  bool line_numbers = false;
};

}  // namespace zeb
