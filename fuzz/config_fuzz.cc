// The config reader alone, on arbitrary file contents.
#include <memory>
#include <string>

#include "config/config_reader.h"
#include "console/console.h"
#include "driver/program.h"
#include "output/channel.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = zeb::fuzz::scratch_dir();
  zeb::fuzz::write_scratch_file("ZEB.ZEB", std::string_view(reinterpret_cast<const char*>(data), size));
  std::string out_text, err_text;
  zeb::Channel out(&out_text, true);
  zeb::Channel err(&err_text, false);
  zeb::NullConsole console;
  auto program = std::make_unique<zeb::Program>(out, err, console, dir);
  if (zeb::read_config(*program)) zeb::expand_area_lines(*program);
  return 0;
}
