/*
 * Writes the end of a run's results through sink_write, leaving out the parts whose settings are
 * off.
 */
#include "output/run_summary.h"

#include <string>

#include "driver/program.h"
#include "output/result_sink.h"

namespace zeb {

namespace {

// last is not included: 0 and 6 cover slots 0 to 5.
void write_footers(Program& program, std::size_t first, std::size_t last) {
  for (std::size_t i = first; i < last; ++i) {
    std::string_view footer = program.settings.footer_slots[i].view();
    if (!is_off(footer)) sink_write(program, footer);
  }
}

}  // namespace

void write_run_summary(Program& program) {
  const Settings& s = program.settings;
  if (!s.nolines && !is_off(s.line3.view())) {
    sink_write(program, s.line3.view());
    sink_write(program, "\n");
  }
  if (!is_off(s.etext.view())) {
    // With 12 found, the pair character '#' writes "12" and a backslash a line end; other pairs
    // write nothing.
    write_placeholder_text(program, s.etext.view(), [&](char pair) {
      if (pair == '#') sink_write(program, std::to_string(program.run.found_count));
      if (pair == '\\') sink_write(program, "\n");
    });
    sink_write(program, "\n\n");
  }
  if (!s.print_footers) return;
  write_footers(program, 0, 6);
  if (s.cmdline_list_active && s.cmdftrextd) write_footers(program, 6, 12);
  // Slot 0 alone decides this last line end, whatever the other slots hold.
  if (!is_off(s.footer_slots[0].view())) sink_write(program, "\n");
}

}  // namespace zeb
