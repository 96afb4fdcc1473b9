// The config reader alone, on arbitrary file contents read from memory.
#include <cstdio>
#include <memory>
#include <string>

#include "config/config_reader.h"
#include "console/console.h"
#include "driver/program.h"
#include "output/channel.h"

// Feeds the input to the config reader as an in-memory file; area lines are expanded only when
// reading reports no fault. Each input gets a new Program, while the channels and their texts are
// reused.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::string out_text, err_text;
  static zeb::Channel out(&out_text, zeb::LineEnds::kCrLf);
  static zeb::Channel err(&err_text, zeb::LineEnds::kLf);
  static zeb::NullConsole console;
  out_text.clear();
  err_text.clear();
  // Empty input never reaches fmemopen. The const_cast fits because "rb" only reads the bytes.
  std::FILE* file = size > 0 ? ::fmemopen(const_cast<uint8_t*>(data), size, "rb") : nullptr;
  if (file == nullptr) return 0;
  auto program = std::make_unique<zeb::Program>(out, err, console, "/nonexistent");
  zeb::ConfigContext config = program->config();
  if (const auto fault = zeb::read_config_lines(config, file))
    program->report.write(*fault);
  else
    zeb::expand_area_lines(program->settings);
  std::fclose(file);
  out.flush();
  return 0;
}
