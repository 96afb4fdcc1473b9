// The counts of a run by list: found entries, lists searched and lists with hits. It stands
// between the search and the writer of results, passing every report on; for --count and
// --files-with-matches it writes one line on standard output for each list with hits.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/long_options.h"
#include "search/search_sink.h"

namespace zeb {

class Channel;

class ListTally final : public SearchSink {
 public:
  ListTally(SearchSink& results, Channel& out, const LongOptions& options)
      : results_(results), out_(out), options_(options) {}
  ListTally(const ListTally&) = delete;
  ListTally& operator=(const ListTally&) = delete;

  void list_begins(std::string_view name) override;
  void area_entered(std::string_view heading) override;
  void entry_found(EntryBuffer& entry) override;
  void entries_made(std::string_view bytes, long count) override;
  void list_ends() override;
  // The run ends: a list stopped on the way counts with what was found in it.
  void run_ends() { close_list(); }

  long lists() const { return lists_; }
  long lists_with_hits() const { return lists_with_hits_; }

 private:
  void close_list();

  SearchSink& results_;
  Channel& out_;
  const LongOptions& options_;
  std::string name_;
  long found_in_list_ = 0;
  bool open_ = false;
  long lists_ = 0;
  long lists_with_hits_ = 0;
};

}  // namespace zeb
