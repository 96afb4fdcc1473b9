/*
 * Formats printf-style text into a stack buffer, or a heap buffer when it is too long, and hands
 * it to con_write in one piece.
 */
#include "console/console.h"

#include <cstdio>
#include <vector>

namespace zeb {

void Console::con_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  con_vprintf(format, args);
  va_end(args);
}

void Console::con_vprintf(const char* format, va_list args) {
  char small[512];
  va_list copy;
  // The first pass reads a copy, because args is needed again for long text.
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return;
  if (static_cast<std::size_t>(n) < sizeof small) {
    con_write(std::string_view(small, static_cast<std::size_t>(n)));
    return;
  }
  std::vector<char> big(static_cast<std::size_t>(n) + 1);
  std::vsnprintf(big.data(), big.size(), format, args);
  con_write(std::string_view(big.data(), static_cast<std::size_t>(n)));
}

}  // namespace zeb
