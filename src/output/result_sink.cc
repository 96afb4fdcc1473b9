#include "output/result_sink.h"

#include "driver/program.h"

namespace zeb {

std::size_t sink_channels(Program& program, Channel* (&channels)[2]) {
  if (!program.settings.output_to_file) {
    channels[0] = &program.out;
    return 1;
  }
  std::size_t n = 0;
  if (program.file != nullptr) channels[n++] = program.file;
  if (program.settings.screenoutput) channels[n++] = &program.out;
  return n;
}

void sink_write(Program& program, std::string_view bytes) {
  Channel* channels[2];
  const std::size_t n = sink_channels(program, channels);
  for (std::size_t i = 0; i < n; ++i) channels[i]->write_result(bytes);
}

void sink_put(Program& program, char c) {
  sink_write(program, std::string_view(&c, 1));
}

}  // namespace zeb
