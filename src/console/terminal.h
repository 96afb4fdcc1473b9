// The console on a real terminal: the 80 x 25 cell model shown at the terminal's top left,
// keys read through the key decoder. Every escape sequence the program sends lives in
// terminal.cc.
//
// Until a screen operation (clear, goto, window, insert line, restore rectangle) the console
// writes its text straight to the terminal at the terminal's cursor ("stream" output: the
// area-name echo during a search). The first screen operation clears the terminal and from
// then on the model is shown by redrawing only the cells that changed, on con_flush() and
// before every key read. Keyboard input is raw (no echo, no line editing; Ctrl+C, Ctrl+\ and
// Ctrl+Z still signals) from the first key read or poll until restore(); the xterm key-reporting
// modes are set only while a screen reads keys, so that a search that draws nothing writes no
// escape sequence.
//
// A search in the background (its process group is not the terminal's foreground group) leaves
// the terminal alone, so that it is never stopped for touching it: its polls read no key and
// change no setting, and its text for the terminal (the area-name echo, a beep) is dropped. A
// screen needs the foreground: in the background the process stops (SIGTTOU) until it is
// brought to the foreground.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "console/key_decoder.h"
#include "console/poll_pacer.h"
#include "console/screen_model.h"
#include "console/signals.h"

namespace zeb {

class TerminalConsole : public ModelConsole {
 public:
  struct Options {
    KeyDialect dialect = KeyDialect::kStandard;
    bool linux_console = false;  // cursor shapes the Linux console way, no xterm key modes
    // False for a terminal that cannot draw (TERM unset, empty or "dumb"): no screens, text
    // without escape sequences; keys are still read (the Esc poll of a search).
    bool screens = true;
  };

  // The console on the controlling terminal (/dev/tty), or nullptr when there is none.
  static std::unique_ptr<TerminalConsole> open_tty();
  // Takes over an open terminal descriptor (tests use a pseudo-terminal).
  TerminalConsole(int fd, Options options);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  bool interactive() const override { return options_.screens; }
  void con_write(std::string_view bytes) override;
  void con_goto(int column, int row) override;
  void con_window(int left, int top, int right, int bottom) override;
  void con_clear() override;
  void con_clear_eol() override;
  void con_insert_line() override;
  bool con_restore_rect(int left, int top, int right, int bottom,
                        const unsigned char* buffer) override;
  int con_getch() override;
  int con_kbhit() override;
  void con_beep(int hz, int ms) override;
  // Looks at the keyboard only every so many calls, a few milliseconds apart (PollPacer).
  bool key_waiting_cheap() override;
  void con_flush() override;
  bool screen_too_small() const override;
  void con_alternate_screen(bool on) override;
  void con_suspend() override;
  void con_resume() override;
  SignalWatch* hold_signals() override;
  // In the foreground the keyboard is taken as for the Esc poll and a key ends the wait; in
  // the background (or when fd is a terminal itself, the list typed there) no key is read.
  InputWake wait_for_input(int fd) override;

  // Puts the terminal back as it was found: settings, colours, cursor, normal screen. The
  // screen drawn without the alternate screen stays visible, the cursor where the model's
  // was. Safe to call more than once; later use takes the terminal again.
  void restore();
  // When SIGINT, SIGTERM, SIGHUP or SIGQUIT arrived (and the signals are not held): restores
  // the terminal and ends the process by that signal. On Ctrl+Z (SIGTSTP): puts the terminal back,
  // stops the process, and when it goes on takes the terminal again and redraws the screen; on a
  // SIGCONT after a stop from elsewhere, the same taking back. Key reads and polls call it
  // themselves.
  void check_signals();

 private:
  struct Shown {
    int ch = -1, attr = -1;  // -1: unknown
  };

  // Whether this process group is the terminal's foreground group (true when that cannot be
  // told, as on a terminal that is not the controlling one).
  bool foreground() const;
  // A screen waits here, stopped by the kernel, while the process is in the background.
  void claim_foreground();
  void take_screen();
  void take_keyboard();
  // The xterm key-reporting modes, on only while a screen reads keys.
  void key_modes(bool on);
  [[noreturn]] void die_of_signal(int sig);
  void meet_stops();
  void suspend_process();
  void take_back();
  void repaint();
  void render();
  void render_cursor();
  void move_to(int column, int row);
  void stream(std::string_view bytes);
  void read_input(int timeout_ms);
  // Waits for the next code from the decoder.
  int next_code();
  int idle_ms() const;
  bool size(int& columns, int& rows) const;
  // Writes out_ to the terminal in one go.
  void send();

  int fd_;
  Options options_;
  std::string out_;  // bytes for the terminal, sent by send()
  termios saved_{};
  bool have_saved_ = false;
  bool raw_ = false;
  bool key_modes_ = false;
  bool screen_ = false;
  bool alternate_ = false;
  bool small_notice_shown_ = false;
  bool cursor_touched_ = false;
  bool resume_screen_ = false, resume_alternate_ = false;
  bool held_ = false;  // hold_signals() was called
  pid_t group_;        // this process's group
  std::array<Shown, ScreenModel::kWidth * ScreenModel::kHeight> front_;
  int term_x_ = 0, term_y_ = 0;  // the terminal's cursor, 0 when unknown
  int sgr_attr_ = -1;            // the colours last sent
  int cursor_kind_shown_ = -1;   // 0 hidden, 1 block, 2 underline
  std::optional<SignalWatch> signals_;
  KeyDecoder decoder_;
  std::chrono::steady_clock::time_point last_input_;
  PollPacer pacer_;
};

// The console for this process: the terminal when there is one, else a NullConsole.
std::unique_ptr<Console> open_console();

}  // namespace zeb
