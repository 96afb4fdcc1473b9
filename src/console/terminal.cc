#include "console/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "console/glyphs.h"

namespace zeb {
namespace {

constexpr std::string_view kResetColours = "\x1b[0m";
constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kLineDown =
    "\x1b"
    "D";  // down one row, scrolling at the bottom
// xterm: Alt+key as Esc+key (mode 1036, saved and restored), and Ctrl+Enter reported
// (modifyOtherKeys).
constexpr std::string_view kKeyModesOn = "\x1b[?1036s\x1b[?1036h\x1b[>4;1m";
constexpr std::string_view kKeyModesOff = "\x1b[>4;0m\x1b[?1036r";
constexpr std::string_view kAlternateOn = "\x1b[?1049h";
constexpr std::string_view kAlternateOff = "\x1b[?1049l";

// Explicit foreground and background for every colour, never the terminal's defaults.
std::string colours(int attr) {
  static constexpr int kAnsi[] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int fg = attr & 15;
  const int bg = (attr >> 4) & 7;
  char sgr[48];
  std::snprintf(sgr, sizeof sgr, "\x1b[0;%d;%dm", (fg < 8 ? 30 : 90) + kAnsi[fg & 7],
                40 + kAnsi[bg]);
  return sgr;
}

std::string_view cursor_shape(int kind, bool linux_console) {
  if (linux_console) return kind == 1 ? "\x1b[?6c" : kind == 2 ? "\x1b[?2c" : "\x1b[?0c";
  return kind == 1 ? "\x1b[2 q" : kind == 2 ? "\x1b[4 q" : "\x1b[0 q";
}

std::string too_small_notice(int columns, int rows) {
  char line[128];
  std::snprintf(line, sizeof line,
                "ZEB: Das Terminal ist zu klein (%d x %d), ben\xc3\xb6tigt werden 80 x 25.\r\n",
                columns, rows);
  return line;
}

}  // namespace

std::unique_ptr<TerminalConsole> TerminalConsole::open_tty() {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (!isatty(fd)) {
    close(fd);
    return nullptr;
  }
  Options options;
  const std::string_view term = std::getenv("TERM") ? std::getenv("TERM") : "";
  if (term.starts_with("rxvt")) options.dialect = KeyDialect::kRxvt;
  options.linux_console = term == "linux";
  options.screens = !term.empty() && term != "dumb";
  return std::make_unique<TerminalConsole>(fd, options);
}

TerminalConsole::TerminalConsole(int fd, Options options)
    : fd_(fd),
      options_(options),
      group_(getpgrp()),
      decoder_(options.dialect),
      last_input_(std::chrono::steady_clock::now()) {
  have_saved_ = tcgetattr(fd_, &saved_) == 0;
}

TerminalConsole::~TerminalConsole() {
  restore();
  close(fd_);
}

// --- Output --------------------------------------------------------------------------------

void TerminalConsole::send() {
  std::size_t done = 0;
  while (done < out_.size()) {
    const ssize_t n = write(fd_, out_.data() + done, out_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the terminal is gone; nothing more can be shown
    done += static_cast<std::size_t>(n);
  }
  out_.clear();
}

bool TerminalConsole::size(int& columns, int& rows) const {
  winsize ws{};
  if (ioctl(fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) {
    columns = ScreenModel::kWidth;  // a terminal that cannot tell is taken to fit
    rows = ScreenModel::kHeight;
    return false;
  }
  columns = ws.ws_col;
  rows = ws.ws_row;
  return true;
}

bool TerminalConsole::screen_too_small() const {
  int columns, rows;
  size(columns, rows);
  return columns < ScreenModel::kWidth || rows < ScreenModel::kHeight;
}

bool TerminalConsole::foreground() const {
  const pid_t group = tcgetpgrp(fd_);
  return group < 0 || group == group_;
}

// Setting the terminal from the background makes the kernel stop the process (SIGTTOU), and
// the call goes on once it is in the foreground. Where the signal is ignored, the settings are
// simply set again; on an orphaned process group the call fails, and the screen draws anyway.
void TerminalConsole::claim_foreground() {
  termios now;
  if (!foreground() && tcgetattr(fd_, &now) == 0) tcsetattr(fd_, TCSANOW, &now);
}

void TerminalConsole::take_screen() {
  if (screen_ || !options_.screens) return;
  if (!signals_) signals_.emplace();
  claim_foreground();
  screen_ = true;
  meet_stops();
  repaint();
}

// Clears the terminal and forgets what it shows, so that the next render draws every cell.
void TerminalConsole::repaint() {
  out_ += kResetColours;
  out_ += kClearScreen;
  front_.fill(Shown{});
  term_x_ = term_y_ = 1;
  sgr_attr_ = -1;
  small_notice_shown_ = false;
}

void TerminalConsole::move_to(int column, int row) {
  if (term_x_ == column && term_y_ == row) return;
  char cup[48];
  std::snprintf(cup, sizeof cup, "\x1b[%d;%dH", row, column);
  out_ += cup;
  term_x_ = column;
  term_y_ = row;
}

void TerminalConsole::render() {
  if (take_resize()) repaint();
  int columns, rows;
  size(columns, rows);
  if (columns < ScreenModel::kWidth || rows < ScreenModel::kHeight) {
    if (!small_notice_shown_) {
      repaint();
      out_ += too_small_notice(columns, rows);
      small_notice_shown_ = true;
      term_x_ = term_y_ = 0;
    }
    return;
  }
  if (small_notice_shown_) repaint();
  for (int row = 1; row <= ScreenModel::kHeight; ++row) {
    for (int column = 1; column <= ScreenModel::kWidth; ++column) {
      const Cell& cell = model_.cell(column, row);
      Shown& shown = front_[static_cast<std::size_t>((row - 1) * ScreenModel::kWidth + column - 1)];
      if (shown.ch == cell.ch && shown.attr == cell.attr) continue;
      move_to(column, row);
      if (sgr_attr_ != cell.attr) {
        out_ += colours(cell.attr);
        sgr_attr_ = cell.attr;
      }
      out_ += glyph_utf8(cell.ch);
      shown = {cell.ch, cell.attr};
      term_x_ = column < columns ? column + 1 : 0;  // the last column leaves a pending wrap
    }
  }
  render_cursor();
}

void TerminalConsole::render_cursor() {
  const int kind = model_.cursor_kind();
  if (kind == 0) {
    if (cursor_kind_shown_ != 0) out_ += kHideCursor;
  } else {
    move_to(model_.cursor_column(), model_.cursor_row());
    if (cursor_kind_shown_ != kind) {
      out_ += cursor_shape(kind, options_.linux_console);
      out_ += kShowCursor;
    }
  }
  if (cursor_kind_shown_ != kind) cursor_touched_ = true;
  cursor_kind_shown_ = kind;
}

// Text before the first screen operation goes straight to the terminal at its cursor.
void TerminalConsole::stream(std::string_view bytes) {
  bool coloured = !options_.screens;  // a terminal without screens gets no colours
  for (char c : bytes) {
    switch (c) {
      case '\a':
      case '\b':
      case '\r':
        out_ += c;
        break;
      case '\n':
        out_ += options_.screens ? kLineDown : "\n";
        break;
      default:
        if (!coloured) out_ += colours(model_.attribute());
        coloured = true;
        out_ += glyph_utf8(static_cast<unsigned char>(c));
        break;
    }
  }
  if (coloured && options_.screens) out_ += kResetColours;
  send();
}

void TerminalConsole::con_write(std::string_view bytes) {
  if (!screen_ && foreground()) stream(bytes);
  for (char c : bytes) {
    if (c != '\a') {
      model_.put(static_cast<unsigned char>(c));
    } else if (screen_) {
      con_beep(3000, 100);
    }
  }
}

void TerminalConsole::con_goto(int column, int row) {
  take_screen();
  ModelConsole::con_goto(column, row);
}

void TerminalConsole::con_window(int left, int top, int right, int bottom) {
  take_screen();
  ModelConsole::con_window(left, top, right, bottom);
}

void TerminalConsole::con_clear() {
  take_screen();
  ModelConsole::con_clear();
}

void TerminalConsole::con_clear_eol() {
  take_screen();
  ModelConsole::con_clear_eol();
}

void TerminalConsole::con_insert_line() {
  take_screen();
  ModelConsole::con_insert_line();
}

bool TerminalConsole::con_restore_rect(int left, int top, int right, int bottom,
                                       const unsigned char* buffer) {
  take_screen();
  return ModelConsole::con_restore_rect(left, top, right, bottom, buffer);
}

void TerminalConsole::con_beep(int, int) {
  if (!screen_ && !foreground()) return;
  if (screen_) render();
  out_ += '\a';
  send();
}

void TerminalConsole::con_flush() {
  if (screen_) render();
  send();
}

void TerminalConsole::con_alternate_screen(bool on) {
  if (on == alternate_ || !options_.screens) return;
  if (on) {
    if (!signals_) signals_.emplace();
    claim_foreground();
    out_ += kAlternateOn;
    alternate_ = screen_ = true;
    meet_stops();
    repaint();
    return;
  }
  key_modes(false);
  out_ += kResetColours;
  if (cursor_touched_) {
    out_ += cursor_shape(0, options_.linux_console);
    out_ += kShowCursor;
    cursor_touched_ = false;
  }
  out_ += kAlternateOff;
  send();
  alternate_ = screen_ = false;
  meet_stops();
  cursor_kind_shown_ = -1;
}

void TerminalConsole::con_suspend() {
  resume_screen_ = screen_;
  resume_alternate_ = alternate_;
  restore();
}

void TerminalConsole::con_resume() {
  if (resume_alternate_) {
    con_alternate_screen(true);
  } else if (resume_screen_) {
    take_screen();
  }
  resume_screen_ = resume_alternate_ = false;
}

void TerminalConsole::restore() {
  if (screen_) render();
  if (alternate_) {
    out_ += kResetColours;
    out_ += kAlternateOff;
  }
  if (cursor_touched_) {
    out_ += cursor_shape(0, options_.linux_console);
    out_ += kShowCursor;
  }
  if (screen_) out_ += kResetColours;
  key_modes(false);
  send();
  // In the background the terminal was given back when the process stopped.
  if (raw_ && have_saved_ && foreground()) tcsetattr(fd_, TCSAFLUSH, &saved_);
  raw_ = screen_ = alternate_ = cursor_touched_ = false;
  cursor_kind_shown_ = sgr_attr_ = -1;
  term_x_ = term_y_ = 0;
  if (held_) {
    meet_stops();
  } else {
    signals_.reset();
  }
}

SignalWatch* TerminalConsole::hold_signals() {
  if (!signals_) signals_.emplace();
  held_ = true;
  meet_stops();
  return &*signals_;
}

// --- Input ---------------------------------------------------------------------------------

void TerminalConsole::take_keyboard() {
  if (raw_) return;
  if (!signals_) signals_.emplace();
  meet_stops();
  if (have_saved_) {
    termios raw = saved_;
    raw.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    // ISIG stays: Ctrl+C, Ctrl+\ and Ctrl+Z are the terminal's signals, as everywhere.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    tcsetattr(fd_, TCSANOW, &raw);
  }
  raw_ = true;
}

void TerminalConsole::key_modes(bool on) {
  if (on == key_modes_ || options_.linux_console) return;
  out_ += on ? kKeyModesOn : kKeyModesOff;
  key_modes_ = on;
}

int TerminalConsole::idle_ms() const {
  return static_cast<int>(std::min<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  std::chrono::steady_clock::now() - last_input_)
                                                  .count(),
                                              1 << 20));
}

// Waits up to timeout_ms (-1: no limit) for key bytes or a signal and feeds what came to
// the decoder.
void TerminalConsole::read_input(int timeout_ms) {
  pollfd fds[2] = {{fd_, POLLIN, 0}, {signals_ ? signals_->wake_fd() : -1, POLLIN, 0}};
  if (poll(fds, 2, timeout_ms) <= 0) return;
  if (fds[1].revents & POLLIN) {
    signals_->drain();
    check_signals();
    con_flush();  // the terminal may have changed its size
  }
  if (fds[0].revents & POLLIN) {
    char buffer[512];
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n > 0) {
      decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
      last_input_ = std::chrono::steady_clock::now();
      return;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  }
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
    // The terminal hung up. A held SIGHUP stops the search as the kernel's own would.
    if (!held_) die_of_signal(SIGHUP);
    std::raise(SIGHUP);
  }
}

int TerminalConsole::next_code() {
  while (!decoder_.ready(idle_ms())) {
    if (held_ && pending_signal() != 0) return 27;  // a held signal ends a wait as Esc does
    const int timeout =
        decoder_.waiting_for_more() ? std::max(1, KeyDecoder::kEscTimeoutMs - idle_ms()) : -1;
    read_input(timeout);
    check_signals();
  }
  return decoder_.take();
}

int TerminalConsole::con_getch() {
  check_signals();
  take_keyboard();
  if (screen_) key_modes(true);
  for (;;) {
    con_flush();
    const int code = next_code();
    // While the "too small" line stands for the screen, no key may act on what the user cannot
    // see: only Esc comes through (and Ctrl+C, a signal), the rest is dropped whole.
    if (!(screen_ && small_notice_shown_) || code == 27) return code;
    if (code == 0) next_code();
  }
}

int TerminalConsole::con_kbhit() {
  check_signals();
  take_keyboard();
  if (screen_) key_modes(true);
  con_flush();
  if (decoder_.ready(idle_ms())) return 1;
  read_input(0);
  check_signals();
  return decoder_.ready(idle_ms()) ? 1 : 0;
}

bool TerminalConsole::key_waiting_cheap() {
  if (!pacer_.tick()) return false;
  pacer_.polled(std::chrono::duration_cast<std::chrono::microseconds>(
                    std::chrono::steady_clock::now().time_since_epoch())
                    .count());
  if (foreground()) return con_kbhit() != 0;
  check_signals();
  return false;
}

InputWake TerminalConsole::wait_for_input(int fd) {
  // How often a wait in the background looks whether it has come to the foreground (fg also
  // wakes it at once, by SIGCONT).
  constexpr int kForegroundLookMs = 100;
  if (!signals_) signals_.emplace();
  const bool typed_here = isatty(fd) == 1;
  while (true) {
    check_signals();
    if (held_ && pending_signal() != 0) return InputWake::kSignal;
    const bool keys = !typed_here && foreground();
    int timeout = typed_here ? -1 : kForegroundLookMs;
    if (keys) {
      take_keyboard();
      con_flush();
      if (decoder_.ready(idle_ms())) return InputWake::kKey;
      timeout =
          decoder_.waiting_for_more() ? std::max(1, KeyDecoder::kEscTimeoutMs - idle_ms()) : -1;
    }
    if (signals_->wait(fd, keys ? fd_ : -1, timeout)) return InputWake::kInput;
    if (keys) {
      read_input(0);
    } else {
      signals_->drain();  // the terminal is not read from the background
    }
  }
}

void TerminalConsole::check_signals() {
  if (!signals_) return;
  if (const int sig = pending_signal(); sig != 0 && !held_) die_of_signal(sig);
  if (take_stop()) {
    suspend_process();
  } else if (take_continue()) {
    take_back();
  }
}

// With no screen up there is nothing to leave but raw input: Ctrl+Z is met at once, in the
// handler, also while the search waits for a list from a stopped pipe.
void TerminalConsole::meet_stops() {
  if (signals_) signals_->stop_at_once(!screen_, fd_, have_saved_ ? &saved_ : nullptr);
}

void TerminalConsole::suspend_process() {
  const bool raw = raw_, modes = key_modes_;
  con_suspend();
  stop_process();
  con_resume();
  if (raw) take_keyboard();
  if (modes) key_modes(true);
  con_flush();
}

// The shell may have put its own terminal settings back while the process stood still. A
// search sent on in the background takes the keyboard again only once it is in the foreground.
void TerminalConsole::take_back() {
  if (screen_) claim_foreground();
  if (!screen_ && !foreground()) {
    raw_ = false;  // the stop gave the terminal back
    return;
  }
  if (raw_) {
    raw_ = false;
    take_keyboard();
  }
  if (screen_) repaint();
  if (key_modes_) {
    key_modes_ = false;
    key_modes(true);
  }
  con_flush();
}

void TerminalConsole::die_of_signal(int sig) {
  restore();
  reraise(sig);
}

std::unique_ptr<Console> open_console() {
  if (auto terminal = TerminalConsole::open_tty()) return terminal;
  return std::make_unique<NullConsole>();
}

}  // namespace zeb
