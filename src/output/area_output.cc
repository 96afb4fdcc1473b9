// The areas as results show them: the block above an area's first found entry, the listing
// of every area left, and the echo of area names on the console.
#include "base/run_plan.h"
#include "base/translation.h"
#include "console/console.h"
#include "output/channel.h"
#include "output/result_sink.h"

namespace zeb {

namespace {

std::string_view without_line_end(std::string_view line) {
  std::size_t lf = line.find('\n');
  return lf == std::string_view::npos ? line : line.substr(0, lf);
}

}  // namespace

// The name block of an area that had no found entry, for the listing of all areas. On standard
// output the frame lines are left out when only areas are listed; the output file always
// gets them.
void ResultSink::write_listed_area() {
  const RunPlan& s = plan_;
  const bool frames_on_screen = !s.areas_only;
  auto write_block = [&](Channel& channel, bool frames) {
    if (frames) {
      channel.write_result(s.areanameline1.view());
      channel.write_result("\n");
    }
    channel.write_result(area_name_.view());
    channel.write_result("\n");
    if (frames) {
      channel.write_result(s.areanameline2.view());
      channel.write_result("\n");
    }
  };
  if (s.output_to_file && file_ != nullptr) write_block(*file_, true);
  if ((!s.output_to_file || s.screenoutput) && s.results_on_out())
    write_block(out_, frames_on_screen);
  out_.piece_done();
}

// Shows the current area's name in yellow on a new console line.
void ResultSink::echo_area_name() {
  // Results shown on the same terminal must not come after the echo that follows them.
  if (out_.terminal()) out_.flush();
  console_.con_printf("\r\n");
  console_.con_set_color(kYellow);
  console_.con_write(area_name_.view());
  console_.con_set_color(kGrey);
}

// Finishes the area being left: console echo, and its name block when all areas are listed.
void ResultSink::close_area() {
  const RunPlan& s = plan_;
  if (s.echo_areas && !area_echoed_) echo_area_name();
  area_echoed_ = false;
  if (s.allareanameoutput && area_pending_ && s.showareanames) write_listed_area();
}

void ResultSink::area_entered(std::string_view heading) {
  const RunPlan& s = plan_;
  close_area();
  std::string_view name = without_line_end(heading);
  if (s.translate_nonascii) {
    // The name is cut to 79 characters; translating more would be thrown away.
    char translated[decltype(area_name_)::kCapacity];
    std::size_t n =
        translate_area_name(translation_, s.translate_umlaute, name, translated, sizeof translated);
    area_name_.assign_cut(std::string_view(translated, n));
  } else {
    area_name_.assign_cut(name);
  }
  area_pending_ = true;
}

void ResultSink::write_area_block() {
  const RunPlan& s = plan_;
  if (s.echo_areas) {
    echo_area_name();
    area_echoed_ = true;
  }
  write(s.areanameline1.view());
  write("\n");
  write(area_name_.view());
  write("\n");
  write(s.areanameline2.view());
  write("\n");
  area_pending_ = false;
}

}  // namespace zeb
