#include "output/result_sink.h"

#include <string>

#include "base/settings.h"
#include "output/channel.h"

namespace zeb {

ResultSink::ResultSink(const Settings& settings, const TranslationTable& translation, Channel& out,
                       Channel* file, Console& console, bool areas_only)
    : settings_(settings),
      translation_(translation),
      out_(out),
      file_(file),
      console_(console),
      areas_only_(areas_only) {}

std::size_t ResultSink::channels(Channel* (&to)[2]) {
  if (!settings_.output_to_file) {
    to[0] = &out_;
    return 1;
  }
  std::size_t n = 0;
  if (file_ != nullptr) to[n++] = file_;
  if (settings_.screenoutput) to[n++] = &out_;
  return n;
}

void ResultSink::write(std::string_view bytes) {
  Channel* to[2];
  const std::size_t n = channels(to);
  for (std::size_t i = 0; i < n; ++i) to[i]->write_result(bytes);
}

void ResultSink::write_name(std::string_view name) {
  Channel* to[2];
  const std::size_t n = channels(to);
  for (std::size_t i = 0; i < n; ++i) to[i]->write_name(name);
}

// The list's name is kept until its first result, where it heads the list's results.
// A list starts outside any area, also after a list that could not be read to its end.
void ResultSink::list_begins(std::string_view name) {
  list_name_.assign(name);
  list_started_ = false;
  leave_area();
}

// The list's areas end with it: a next list starts outside any area.
void ResultSink::list_ends() {
  leave_area();
}

void ResultSink::leave_area() {
  area_name_.clear();
  area_pending_ = false;
  area_echoed_ = false;
}

void ResultSink::write_footers(std::size_t first, std::size_t last) {
  for (std::size_t i = first; i < last; ++i) {
    std::string_view footer = settings_.footer_slots[i].view();
    if (!is_off(footer)) write(footer);
  }
}

void ResultSink::write_run_summary(long found_count) {
  const Settings& s = settings_;
  if (!s.nolines && !is_off(s.line3.view())) {
    write(s.line3.view());
    write("\n");
  }
  if (!is_off(s.etext.view())) {
    write_placeholder_text(s.etext.view(), [&](char pair) {
      if (pair == '#') write(std::to_string(found_count));
      if (pair == '\\') write("\n");
    });
    write("\n\n");
  }
  if (!s.print_footers) return;
  write_footers(0, 6);
  if (s.cmdline_list_active && s.cmdftrextd) write_footers(6, 12);
  if (!is_off(s.footer_slots[0].view())) write("\n");
}

}  // namespace zeb
