// The whole program in-process: fuzzed arguments, config file, keys and file list.
#include <fuzzer/FuzzedDataProvider.h>

#include <memory>
#include <string>
#include <vector>

#include "console/screen_model.h"
#include "driver/program.h"
#include "driver/search_run.h"
#include "output/channel.h"
#include "scratch.h"

namespace {

// A switch that names a file must stay inside the scratch directory.
std::string confined(std::string arg) {
  for (char& c : arg)
    if (c == '/') c = '_';
  return arg;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The mask's editor key must never start a real editor.
  ::setenv("VISUAL", "true", 1);
  zeb::fuzz::scratch_dir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  const std::string& dir = zeb::fuzz::scratch_dir();
  const zeb::fuzz::InScratch in_scratch;

  std::vector<std::string> args;
  if (fdp.ConsumeBool()) args.push_back(dir + "/LIST");
  int count = fdp.ConsumeIntegralInRange(0, 8);
  for (int i = 0; i < count; ++i) args.push_back(confined(fdp.ConsumeRandomLengthString(60)));

  if (fdp.ConsumeBool()) {
    zeb::fuzz::write_scratch_file("ZEB.ZEB", fdp.ConsumeRandomLengthString(3000));
  } else {
    ::unlink((dir + "/ZEB.ZEB").c_str());
  }
  zeb::ScriptedKeys keys;
  int key_count = fdp.ConsumeIntegralInRange(0, 16);
  for (int i = 0; i < key_count; ++i) {
    int code = fdp.ConsumeIntegralInRange(0, 255);
    if (code != 5) keys.add(code);  // Ctrl+E would start the editor
  }
  // Small blocks bring the block boundaries into reach of short inputs.
  const std::size_t block = 256 + fdp.ConsumeIntegralInRange<std::size_t>(0, 4096);
  zeb::fuzz::write_scratch_file("LIST", fdp.ConsumeRemainingBytesAsString());

  // Channels of their own for each run: a run may switch its standard output to UTF-8.
  std::string out_text, err_text;
  zeb::Channel out(&out_text, zeb::LineEnds::kCrLf);
  zeb::Channel err(&err_text, zeb::LineEnds::kLf);
  zeb::ScreenConsole console(keys);
  auto program = std::make_unique<zeb::Program>(out, err, console, dir);
  program->run.read_block_size = block;
  zeb::run_program(*program, dir + "/zeb", args);
  out.flush();
  err.flush();
  return 0;
}
