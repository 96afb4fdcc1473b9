/*
 * Formats printf-style text into a single con_write() call, and waits for list input on the
 * descriptor alone or, in a NullConsole holding signals, on those too.
 */
#include "console/console.h"

#include <poll.h>

#include <cerrno>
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
  // Measuring uses up the copy, so args is still unread for the second pass that 512 or more
  // characters need.
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return;
  if (static_cast<std::size_t>(n) < sizeof small) {
    con_write(std::string_view(small, static_cast<std::size_t>(n)));
    return;
  }
  // One byte more for the closing NUL, which con_write() never gets.
  std::vector<char> big(static_cast<std::size_t>(n) + 1);
  std::vsnprintf(big.data(), big.size(), format, args);
  con_write(std::string_view(big.data(), static_cast<std::size_t>(n)));
}

InputWake Console::wait_for_input(int fd) {
  pollfd one = {fd, POLLIN, 0};
  // A failed poll leaves the answer to the read itself.
  while (poll(&one, 1, -1) < 0 && errno == EINTR) {
  }
  return InputWake::kInput;
}

InputWake NullConsole::wait_for_input(int fd) {
  // Without a prior hold_signals() there is no watch to wait through.
  if (!signals_) return Console::wait_for_input(fd);
  return signals_->wait_readable(fd) ? InputWake::kInput : InputWake::kSignal;
}

}  // namespace zeb
