// The text console: an 80 x 25 screen of cells with a window, colours, a cursor and a
// keyboard. Everything the program shows on the screen goes through this interface; the
// results of a search never do (they go to standard output or the output file).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <optional>
#include <string_view>

#include "console/signals.h"

namespace zeb {

// The 16 PC text colours (backgrounds use 0-7).
enum PcColor : int {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kGrey = 7,
  kDarkGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};

// The cursor's shape.
enum class CursorShape { kHidden = 0, kBlock = 1, kUnderline = 2 };

struct TextInfo {
  int win_left = 1, win_top = 1, win_right = 80, win_bottom = 25;  // screen coordinates
  int attribute = 7;
  int normal_attribute = 7;
  int mode = 3;
  int screen_height = 25;
  int screen_width = 80;
  int cur_x = 1, cur_y = 1;  // window-relative
};

// What ended a wait for the bytes of a list (Console::wait_for_input).
enum class InputWake {
  kInput,   // the descriptor has bytes to read or reports its end
  kKey,     // a key waits (con_getch() takes it)
  kSignal,  // a held termination signal arrived (pending_signal())
};

class Console {
 public:
  virtual ~Console() = default;

  // True when a screen and a keyboard are behind the console. Without one, output is
  // dropped and no key ever arrives.
  virtual bool interactive() const = 0;

  // Writes bytes at the cursor: wraps at the window's right edge, scrolls below its bottom
  // row; BEL beeps, BS moves left, LF moves down, CR moves to the left edge.
  virtual void con_write(std::string_view bytes) = 0;
  virtual void con_set_color(PcColor color) = 0;
  // Backgrounds are kBlack to kGrey.
  virtual void con_set_background(PcColor color) = 0;
  virtual void con_goto(int column, int row) = 0;
  virtual void con_window(int left, int top, int right, int bottom) = 0;
  virtual void con_clear() = 0;
  virtual void con_clear_eol() = 0;
  virtual void con_insert_line() = 0;
  // Two bytes a cell (character, attribute), row by row; false for an invalid rectangle.
  virtual bool con_save_rect(int left, int top, int right, int bottom, unsigned char* buffer) = 0;
  virtual bool con_restore_rect(int left, int top, int right, int bottom,
                                const unsigned char* buffer) = 0;
  virtual TextInfo con_text_info() const = 0;
  virtual int con_where_x() const = 0;
  virtual int con_where_y() const = 0;
  virtual void con_cursor(CursorShape shape) = 0;
  // Waits for a key; a key without a character gives 0, then its scan code on the next call.
  virtual int con_getch() = 0;
  // Nonzero while a key waits; consumes nothing.
  virtual int con_kbhit() = 0;
  virtual void con_beep(int hz, int ms) = 0;

  // Cheap check for the search loop: may be called once per line, and looks at the
  // keyboard only every so often. True when a key waits.
  virtual bool key_waiting_cheap() { return con_kbhit() != 0; }

  // Brings what was drawn onto the real screen (a no-op for models).
  virtual void con_flush() {}

  // True when the screen behind the console has fewer than 80 x 25 cells: a screen then
  // says so in one line instead of drawing.
  virtual bool screen_too_small() const { return false; }
  // Draws on the terminal's alternate screen while on (the input mask may); switching it
  // off brings back what the terminal showed before.
  virtual void con_alternate_screen(bool /*on*/) {}
  // Hands the terminal to another program (an external editor) as it was found, and takes
  // it back afterwards, redrawing the screen.
  virtual void con_suspend() {}
  virtual void con_resume() {}

  // From now on, for as long as the console lives, SIGINT, SIGTERM, SIGHUP and SIGQUIT never
  // end the process at once: they are noted (pending_signal()) and a key wait ends as on Esc,
  // so that a search stops as after Esc and writes out what it found before the process ends
  // by the signal. Gives the watch that notes them, through which a read waiting for a list
  // wakes, or nullptr where no signal is watched (the consoles of the tests).
  virtual SignalWatch* hold_signals() { return nullptr; }

  // A search waiting for its list's bytes on fd (a pipe, a FIFO, a terminal): one wait for
  // them, for a key where a search reads keys (the keyboard taken as when it polls for Esc) and
  // for the signals held. The default waits for fd alone.
  virtual InputWake wait_for_input(int fd);

  // printf-style output through con_write.
  void con_printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void con_vprintf(const char* format, va_list args);
};

// The console of a process without a terminal: all output is dropped, no key arrives.
class NullConsole : public Console {
 public:
  bool interactive() const override { return false; }
  void con_write(std::string_view) override {}
  void con_set_color(PcColor) override {}
  void con_set_background(PcColor) override {}
  void con_goto(int, int) override {}
  void con_window(int, int, int, int) override {}
  void con_clear() override {}
  void con_clear_eol() override {}
  void con_insert_line() override {}
  bool con_save_rect(int, int, int, int, unsigned char*) override { return false; }
  bool con_restore_rect(int, int, int, int, const unsigned char*) override { return false; }
  TextInfo con_text_info() const override { return {}; }
  int con_where_x() const override { return 1; }
  int con_where_y() const override { return 1; }
  void con_cursor(CursorShape) override {}
  int con_getch() override { return 27; }
  int con_kbhit() override { return 0; }
  void con_beep(int, int) override {}
  bool key_waiting_cheap() override { return false; }
  // Ctrl+Z (SIGTSTP) stops the process at once, as without the watch.
  SignalWatch* hold_signals() override {
    if (!signals_) signals_.emplace().stop_at_once(true);
    return &*signals_;
  }
  // No key ever comes; a held signal ends the wait.
  InputWake wait_for_input(int fd) override;

 private:
  std::optional<SignalWatch> signals_;
};

}  // namespace zeb
