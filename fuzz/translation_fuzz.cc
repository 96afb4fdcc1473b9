// The translation file loader, then both translations with the loaded table.
#include <cstdio>
#include <string>

#include "search/translation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  zeb::TranslationTable table;
  table.build_default_table();
  if (size > 0) {
    std::FILE* file = ::fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (file == nullptr) return 0;
    table.load_translation(file);
    std::fclose(file);
  }
  std::string_view sample = bytes.substr(0, 199);
  char name[2 * 199];
  zeb::translate_area_name(table, true, sample, name, sizeof name);
  char line[200];
  sample.copy(line, sample.size());
  zeb::translate_entry_line(table, size % 2 == 0, line, sample.size(), 199);
  return 0;
}
