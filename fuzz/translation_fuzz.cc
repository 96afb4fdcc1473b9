// The translation file loader, then both translations with the loaded table.
#include <string>

#include "scratch.h"
#include "search/translation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = zeb::fuzz::scratch_dir();
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  zeb::fuzz::write_scratch_file("ZEBTRANS.LAT", bytes);
  zeb::TranslationTable table;
  table.build_default_table();
  table.load_translation_file(dir + "/ZEBTRANS.LAT");

  std::string_view sample = bytes.substr(0, 199);
  char name[2 * 199];
  zeb::translate_area_name(table, true, sample, name, sizeof name);
  char line[200];
  sample.copy(line, sample.size());
  zeb::translate_entry_line(table, size % 2 == 0, line, sample.size(), 199);
  return 0;
}
