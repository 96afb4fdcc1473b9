// The writer of results: it implements what the search reports and owns every byte of
// result text, the run's header, the area blocks and the summary. Results go to standard
// output while no output file is used; to the output file, and then to standard output as
// well when screenoutput is on.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/text.h"
#include "search/entry_form.h"
#include "search/matcher.h"
#include "search/search_sink.h"

namespace zeb {

class Channel;
class Console;
class TranslationTable;
struct RunPlan;

class ResultSink final : public SearchSink, public EntryForm {
 public:
  // file is the open output file, or nullptr. The plan must outlive the sink.
  ResultSink(const RunPlan& plan, const TranslationTable& translation, Channel& out, Channel* file,
             Console& console);
  ResultSink(const ResultSink&) = delete;
  ResultSink& operator=(const ResultSink&) = delete;

  void list_begins(std::string_view name) override;
  void area_entered(std::string_view heading) override;
  void entry_found(EntryBuffer& entry) override;
  void entries_made(std::string_view bytes, long count) override;
  void list_ends() override;

  // The form in which a search on other threads may make the entries ahead (this sink), or
  // nullptr where the writer needs their lines: JSON records, colour, a terminal, channels that
  // write differently. Asked once the colour is set.
  const EntryForm* form_ahead();
  std::unique_ptr<EntryMaker> maker() const override;

  // From now on the places where the terms stand in the entry lines written to standard
  // output are framed in the colour sgr (ESC [ sgr m ... ESC [ m).
  void colour_matches(std::string_view sgr);

  // Whether any result was written: only then does the run end with the summary.
  bool results_started() const { return results_started_; }
  // The closing line, the end text (the plan's, or the one a stopped run ends with) with the
  // found count, and the footers.
  void write_run_summary(long found_count, std::string_view end_text);

 private:
  // The channels results go to: gives how many, at most two.
  std::size_t channels(Channel* (&to)[2]) const;
  void write(std::string_view bytes);
  void put(char c) { write(std::string_view(&c, 1)); }
  // A list's name, shown as names are.
  void write_name(std::string_view name);
  // Writes a begin or end text with its '@' pairs replaced; replace(c) handles the pair '@'c.
  template <typename Replace>
  void write_placeholder_text(std::string_view text, Replace replace);

  // Before the first result of the run, and before the first result of each list.
  void before_entry();
  void write_run_header();
  void write_list_header();
  void write_search_terms();
  void write_footers();

  void close_area();
  void leave_area();
  void echo_area_name();
  void write_area_block();
  void write_listed_area();

  const RunPlan& plan_;
  const TranslationTable& translation_;
  Channel& out_;
  Channel* file_;
  Console& console_;

  bool results_started_ = false;
  std::string list_name_;
  bool list_started_ = false;

  // The current area: its name as written, whether its block is still to come, whether the
  // console has shown it.
  Text<79> area_name_;
  bool area_pending_ = false;
  bool area_echoed_ = false;

  // Set while matches are coloured on standard output.
  std::optional<MatchPlaces> lit_places_;
  std::string colour_on_;
};

template <typename Replace>
void ResultSink::write_placeholder_text(std::string_view text, Replace replace) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '@') {
      put(text[i]);
    } else if (i + 1 < text.size()) {
      replace(text[++i]);
    }
  }
}

}  // namespace zeb
