// The translation file loader, then both translations with the loaded table, and the output
// channel's one-pass translation held against the plain rule.
#include <cstdio>
#include <string>

#include "base/translation.h"
#include "output/channel.h"

namespace {

// Every byte outside 0x20..0x7E but LF replaced, every LF (also a replacement) as CR LF.
std::string plain_text_mode(const zeb::TranslationTable& table, std::string_view lines) {
  std::string out;
  for (char c : lines) {
    auto b = static_cast<unsigned char>(c);
    char t = (b >= 0x20 && b <= 0x7E) || b == '\n' ? c : table.translate_char(c);
    if (t == '\n') out += '\r';
    out += t;
  }
  return out;
}

}  // namespace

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
  const std::size_t capacity = size % 3 == 0 ? 199 : 1 + size % 199;
  zeb::translate_entry_line(table, size % 2 == 0, line, sample.size(), capacity);

  // The channel lives across runs: its buffer is large.
  static std::string written;
  static zeb::Channel out(&written, zeb::LineEnds::kCrLf);
  written.clear();
  out.write_translated(bytes, table);
  out.flush();
  if (written != plain_text_mode(table, bytes)) __builtin_trap();
  return 0;
}
