#include "output/result_sink.h"

#include "driver/program.h"

namespace zeb {

void sink_write(Program& program, std::string_view bytes) {
  if (!program.settings.output_to_file) {
    program.out.write_result(bytes);
    return;
  }
  if (program.file != nullptr) program.file->write_result(bytes);
  if (program.settings.screenoutput) program.out.write_result(bytes);
}

void sink_write_translated(Program& program, std::string_view lines) {
  if (!program.settings.output_to_file) {
    program.out.write_translated(lines, program.translation);
    return;
  }
  if (program.file != nullptr) program.file->write_translated(lines, program.translation);
  if (program.settings.screenoutput) program.out.write_translated(lines, program.translation);
}

void sink_put(Program& program, char c) {
  sink_write(program, std::string_view(&c, 1));
}

}  // namespace zeb
