#include "search/areas.h"

#include "base/translation.h"
#include "driver/program.h"
#include "output/result_sink.h"
#include "search/matcher.h"

namespace zeb {

namespace {

std::string_view without_line_end(std::string_view line) {
  std::size_t lf = line.find('\n');
  return lf == std::string_view::npos ? line : line.substr(0, lf);
}

// The name block of an area that had no found entry, for the listing of all areas. On standard
// output the frame lines are left out when only areas are listed; the output file always
// gets them.
void write_listed_area(Program& program) {
  const Settings& s = program.settings;
  const AreaState& areas = program.areas;
  const bool frames_on_screen = !areas.areaonly_mode;
  auto write_block = [&](Channel& channel, bool frames) {
    if (frames) {
      channel.write_result(s.areanameline1.view());
      channel.write_result("\n");
    }
    channel.write_result(areas.area_name.view());
    channel.write_result("\n");
    if (frames) {
      channel.write_result(s.areanameline2.view());
      channel.write_result("\n");
    }
  };
  if (!s.output_to_file) {
    write_block(program.out, frames_on_screen);
    return;
  }
  if (program.file != nullptr) write_block(*program.file, true);
  if (s.screenoutput) write_block(program.out, frames_on_screen);
}

}  // namespace

void echo_area_name(Program& program) {
  Console& console = program.console;
  // Results shown on the same terminal must not come after the echo that follows them.
  if (program.out.terminal()) program.out.flush();
  console.con_printf("\r\n");
  console.con_set_color(14);
  console.con_write(program.areas.area_name.view());
  console.con_set_color(7);
}

void close_area(Program& program) {
  const Settings& s = program.settings;
  AreaState& areas = program.areas;
  if (s.areacontrol && !areas.area_echoed && !areas.areaonly_mode) echo_area_name(program);
  areas.area_echoed = false;
  if (s.allareanameoutput && areas.area_pending && s.showareanames) write_listed_area(program);
}

void enter_area(Program& program, std::string_view heading) {
  const Settings& s = program.settings;
  AreaState& areas = program.areas;
  close_area(program);

  std::string_view name = without_line_end(heading);
  if (s.translate_nonascii) {
    // The name is cut to 79 characters; translating more would be thrown away.
    char translated[Text<79>::kCapacity];
    std::size_t n = translate_area_name(program.translation, s.translate_umlaute, name, translated,
                                        sizeof translated);
    areas.area_name.assign_cut(std::string_view(translated, n));
  } else {
    areas.area_name.assign_cut(name);
  }
  areas.area_pending = true;

  areas.area_allowed = !s.areaexclude_all;
  for (const auto& term : s.areainclude)
    if (contains_folded(heading, term.view())) areas.area_allowed = true;
  for (const auto& term : s.areaexclude)
    if (contains_folded(heading, term.view())) areas.area_allowed = false;
}

}  // namespace zeb
