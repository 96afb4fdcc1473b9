// JSON Lines on standard output in place of the results: a begin and an end record around
// the found entries of each list with hits, one record for each found entry, and a summary
// of the run last. It stands in front of the writer of results, which still writes the
// output file and makes each entry's lines as they are written (download counter and
// translation); the record takes the lines from there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/text.h"
#include "search/search_sink.h"

namespace zeb {

class Channel;
class TranslationTable;
struct RunPlan;

// The summary record: found entries (not capped), lists searched, lists with hits, and whether
// the run went to its end.
void write_json_summary(Channel& out, long found, long lists, long lists_with_hits, bool complete);

class JsonLines final : public SearchSink {
 public:
  // The plan and the table must outlive the writer.
  JsonLines(SearchSink& results, Channel& out, const RunPlan& plan,
            const TranslationTable& translation);
  JsonLines(const JsonLines&) = delete;
  JsonLines& operator=(const JsonLines&) = delete;

  void list_begins(std::string_view name) override;
  void area_entered(std::string_view heading) override;
  void entry_found(EntryBuffer& entry) override;
  // A record is made from an entry's lines: entries are never made ahead under --json
  // (ResultSink::form_ahead); made ones would only reach the writer of results.
  void entries_made(std::string_view bytes, long count) override;
  void list_ends() override;

  // The run ends: a list stopped on the way gets its end record, then the summary follows.
  // complete is false when the run was stopped (Esc, a signal, a fault).
  void run_ends(long found, long lists, long lists_with_hits, bool complete);

 private:
  void close_list();
  void begin_record(std::string_view type);
  struct Form;
  // A JSON string of cp437 bytes put at to, each byte in the form forms gives it (forms_ or
  // line_forms_); the end of it. The room there holds 2 + kFormBytes bytes for each byte and 16
  // more.
  // single gives each byte whose form is one byte that byte, every other byte 0.
  static char* put_text(char* to, std::string_view bytes, const Form* forms, const char* single);
  void make_form(char c, Form& form);
  // A JSON string already UTF-8.
  void add_string(std::string_view utf8);
  void send();

  SearchSink& results_;
  Channel& out_;
  const RunPlan& plan_;
  const TranslationTable& translation_;
  std::string list_;  // the list's name as JSON shows it
  long found_in_list_ = 0;
  bool open_ = false;
  bool in_area_ = false;
  Text<79> area_;
  std::string record_;
  // The bytes each cp437 byte becomes in a JSON string ("\\u000a" being the longest).
  static constexpr std::size_t kFormBytes = 6;
  struct Form {
    char bytes[kFormBytes] = {};
    unsigned char size = 0;
  };
  // Each byte outside printable ASCII but TAB and CR as the UTF-8 form of its glyph.
  Form forms_[256];
  // The same for the lines of an entry: after translation when it is one byte for one.
  Form line_forms_[256];
  // The forms of one byte of each table as bytes (0 where the form is longer), for a lookup of
  // sixty-four bytes at once.
  alignas(64) char single_[256] = {};
  alignas(64) char line_single_[256] = {};
  // The bytes that are a blank in an entry's line as written: they end the file name.
  bool blank_[256] = {};
};

}  // namespace zeb
