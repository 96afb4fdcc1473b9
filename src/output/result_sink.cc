#include "output/result_sink.h"

#include <cstdarg>
#include <cstdio>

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

void sink_put(Program& program, char c) {
  sink_write(program, std::string_view(&c, 1));
}

void sink_printf(Program& program, const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return;
  std::size_t size =
      static_cast<std::size_t>(n) < sizeof buffer ? static_cast<std::size_t>(n) : sizeof buffer - 1;
  sink_write(program, std::string_view(buffer, size));
}

}  // namespace zeb
