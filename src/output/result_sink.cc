#include "output/result_sink.h"

#include <string>

#include "base/run_plan.h"
#include "output/channel.h"

namespace zeb {

ResultSink::ResultSink(const RunPlan& plan, const TranslationTable& translation, Channel& out,
                       Channel* file, Console& console)
    : plan_(plan), translation_(translation), out_(out), file_(file), console_(console) {}

std::size_t ResultSink::channels(Channel* (&to)[2]) const {
  std::size_t n = 0;
  if (plan_.output_to_file && file_ != nullptr) to[n++] = file_;
  if ((!plan_.output_to_file || plan_.screenoutput) && plan_.results_on_out()) to[n++] = &out_;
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

void ResultSink::write_footers() {
  for (std::size_t i = 0; i < plan_.footer_count; ++i) {
    std::string_view footer = plan_.footers[i].view();
    if (!is_off(footer)) write(footer);
  }
  if (!is_off(plan_.footers[0].view())) write("\n");
}

void ResultSink::write_run_summary(long found_count, std::string_view end_text) {
  const RunPlan& s = plan_;
  if (!s.nolines && !is_off(s.line3.view())) {
    write(s.line3.view());
    write("\n");
  }
  if (!is_off(end_text)) {
    write_placeholder_text(end_text, [&](char pair) {
      if (pair == '#') write(std::to_string(found_count));
      if (pair == '\\') write("\n");
    });
    write("\n\n");
  }
  if (s.footer_count > 0) write_footers();
}

}  // namespace zeb
