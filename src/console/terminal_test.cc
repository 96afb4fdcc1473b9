#include "console/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

#include "console/widgets.h"

namespace zeb {
namespace {

// A pseudo-terminal: the console gets the terminal side, the test plays the terminal
// emulator on the other.
struct Pty {
  int master = -1;
  int slave = -1;
  termios original{};

  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master, 0);
    EXPECT_EQ(grantpt(master), 0);
    EXPECT_EQ(unlockpt(master), 0);
    slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    EXPECT_GE(slave, 0);
    resize(80, 25);
    tcgetattr(slave, &original);
  }
  ~Pty() {
    close(slave);
    close(master);
  }
  void resize(int columns, int rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(columns);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(slave, TIOCSWINSZ, &ws);
  }
  std::unique_ptr<TerminalConsole> console(TerminalConsole::Options options = {}) {
    return std::make_unique<TerminalConsole>(dup(slave), options);
  }
  // Everything the console has written so far.
  std::string output() const {
    std::string all;
    pollfd fd = {master, POLLIN, 0};
    char buffer[4096];
    while (poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN)) {
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      all.append(buffer, static_cast<std::size_t>(n));
    }
    return all;
  }
  void type(std::string_view keys) const {
    ASSERT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  termios now() const {
    termios t{};
    tcgetattr(slave, &t);
    return t;
  }
};

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

std::size_t count(const std::string& text, std::string_view part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(Terminal, TextBeforeAnyScreenOperationGoesStraightToTheTerminal) {
  Pty pty;
  auto con = pty.console();
  con->con_set_color(kYellow);
  con->con_printf("\r\n%s\x84", "AREA");
  con->con_set_color(kGrey);
  EXPECT_EQ(pty.output(),
            "\r\x1b"
            "D\x1b[0;93;40mAREA\xc3\xa4\x1b[0m");
  con->con_flush();
  con.reset();
  EXPECT_EQ(pty.output(), "");  // nothing to undo: no clear, no key modes
  EXPECT_TRUE(same_settings(pty.now(), pty.original));
}

// Keys read without a screen (the Esc poll of a search) need raw input only: no escape
// sequence goes out. A terminal without screens (TERM=dumb) gets its text plain.
TEST(Terminal, NoEscapeSequenceWithoutAScreen) {
  Pty pty;
  auto con = pty.console();
  EXPECT_EQ(con->con_kbhit(), 0);
  pty.type("\x1b");
  EXPECT_EQ(con->con_getch(), 27);
  con->con_cursor(CursorShape::kUnderline);
  con->con_flush();
  con.reset();
  EXPECT_EQ(pty.output(), "");
  EXPECT_TRUE(same_settings(pty.now(), pty.original));

  auto dumb = pty.console({.screens = false});
  EXPECT_FALSE(dumb->interactive());
  dumb->con_set_color(kYellow);
  dumb->con_printf("\r\n%s\n", "AREA");
  dumb->con_clear();
  dumb->con_write("x");
  dumb->con_flush();
  EXPECT_EQ(dumb->con_kbhit(), 0);
  dumb.reset();
  EXPECT_EQ(pty.output(), "\r\r\nAREA\r\nx");  // the terminal's own LF to CR LF
  EXPECT_TRUE(same_settings(pty.now(), pty.original));
}

TEST(Terminal, DrawsOnlyTheCellsThatChanged) {
  Pty pty;
  auto con = pty.console();
  con->con_clear();
  con->con_flush();
  const std::string first = pty.output();
  EXPECT_EQ(first.rfind("\x1b[0m\x1b[H\x1b[2J\x1b[0;37;40m", 0), 0u) << first;
  EXPECT_EQ(count(first, std::string(80, ' ')), 25u);
  EXPECT_EQ(count(first, "\x1b[0;"), 1u);  // one colour change for the whole screen

  con->con_goto(5, 3);
  con->con_write("Hi");
  con->con_flush();
  EXPECT_EQ(pty.output(), "\x1b[3;5HHi");
  con->con_set_color(kYellow);
  con->con_set_background(kBlue);
  con->con_write(std::string_view("\xc4\0", 2));
  con->con_goto(5, 3);
  con->con_set_color(kGrey);
  con->con_set_background(kBlack);
  con->con_write("H");  // the same cell again changes nothing on screen
  con->con_flush();
  EXPECT_EQ(pty.output(), "\x1b[0;93;44m\xe2\x94\x80 \x1b[3;6H");
  con->con_flush();
  EXPECT_EQ(pty.output(), "");

  con->con_cursor(CursorShape::kHidden);
  con->con_flush();
  EXPECT_EQ(pty.output(), "\x1b[?25l");
  con->con_cursor(CursorShape::kBlock);
  con->con_flush();
  EXPECT_EQ(pty.output(), "\x1b[2 q\x1b[?25h");
}

TEST(Terminal, KeysArriveAsConsoleCodes) {
  Pty pty;
  auto con = pty.console();
  EXPECT_EQ(con->con_kbhit(), 0);  // takes the keyboard
  const termios raw = pty.now();
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_NE(raw.c_lflag & ISIG, 0u);  // Ctrl+C still ends the program
  EXPECT_EQ(raw.c_iflag & ICRNL, 0u);

  pty.type("\x1bOPa\r\n\xc3\xa4");
  EXPECT_EQ(con->con_kbhit(), 1);
  const int expected[] = {0, 0x3B, 'a', 13, 10, 0x84};
  for (int code : expected) EXPECT_EQ(con->con_getch(), code);
  EXPECT_EQ(con->con_kbhit(), 0);
  pty.type("\x1b");
  EXPECT_EQ(con->con_getch(), 27);  // a lone Esc, once the wait is over

  pty.output();
  con.reset();
  EXPECT_TRUE(same_settings(pty.now(), pty.original));
}

TEST(Terminal, CheapPollSeesAWaitingKey) {
  Pty pty;
  auto con = pty.console();
  EXPECT_FALSE(con->key_waiting_cheap());  // the first call looks (and takes the keyboard)
  pty.type("x");
  bool seen = false;
  for (int i = 0; i <= PollPacer::kMaxEvery && !seen; ++i) seen = con->key_waiting_cheap();
  EXPECT_TRUE(seen);
  EXPECT_EQ(con->con_getch(), 'x');
}

TEST(Terminal, RestoresEverythingItChanged) {
  Pty pty;
  auto con = pty.console();
  draw_box(*con, 10, 5, 40, 12, kBlue, kCyan, "Test", true);
  con->con_cursor(CursorShape::kBlock);
  con->con_kbhit();
  pty.output();
  con.reset();
  // Cursor shown in the terminal's own shape, colours reset, xterm key modes back; the
  // screen itself stays visible.
  EXPECT_EQ(pty.output(), "\x1b[0 q\x1b[?25h\x1b[0m\x1b[>4;0m\x1b[?1036r");
  EXPECT_TRUE(same_settings(pty.now(), pty.original));

  auto alt = pty.console();
  alt->con_alternate_screen(true);
  alt->con_write("mask");
  alt->con_flush();
  EXPECT_EQ(pty.output().rfind("\x1b[?1049h\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  alt->con_alternate_screen(false);
  EXPECT_NE(pty.output().find("\x1b[?1049l"), std::string::npos);
  alt->con_write("after");  // back to plain text at the terminal's cursor
  EXPECT_EQ(pty.output(), "\x1b[0;37;40mafter\x1b[0m");
}

TEST(Terminal, TooSmallTerminalGetsOneLineInsteadOfTheScreen) {
  Pty pty;
  pty.resize(70, 20);
  auto con = pty.console();
  EXPECT_TRUE(con->screen_too_small());
  con->con_clear();
  con->con_write("text");
  con->con_flush();
  const std::string notice = pty.output();
  EXPECT_NE(notice.find("70 x 20"), std::string::npos) << notice;
  EXPECT_EQ(notice.find("text"), std::string::npos);
  con->con_flush();
  EXPECT_EQ(pty.output(), "");

  // Keys act on nothing the user cannot see: all but Esc are dropped, whole.
  pty.type("x\n\x1b[15~\x1b");
  EXPECT_EQ(con->con_getch(), 27);

  pty.resize(100, 30);
  std::raise(SIGWINCH);  // the kernel sends it to the terminal's own processes only
  EXPECT_FALSE(con->screen_too_small());
  pty.type("y");
  EXPECT_EQ(con->con_getch(), 'y');
  EXPECT_NE(pty.output().find("text"), std::string::npos);
}

// Ctrl+Z: the terminal is put back before the process stops; when it goes on, raw input
// and the screen come back. Without a screen (a search) the stop comes at once.
TEST(Terminal, SuspendPutsTheTerminalBackAndTakesItAgain) {
  for (bool screen : {true, false}) {
    Pty pty;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      setpgid(0, 0);  // a group of its own, watched over by this test: the stop is real
      auto con = pty.console();
      if (screen) con->con_clear();
      con->con_write("text");
      con->con_kbhit();
      std::raise(SIGTSTP);  // a screen: only recorded by the handler
      con->con_kbhit();     // then it stops in here until SIGCONT
      termios t{};
      tcgetattr(pty.slave, &t);
      _exit((t.c_lflag & ICANON) != 0 ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    EXPECT_TRUE(same_settings(pty.now(), pty.original));
    const std::string before = pty.output();
    if (screen) {
      EXPECT_TRUE(before.ends_with("\x1b[0m\x1b[>4;0m\x1b[?1036r")) << before;
    }
    kill(child, SIGCONT);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << screen << " " << status;
    const std::string after = pty.output();
    if (screen) {
      EXPECT_TRUE(after.starts_with("\x1b[0m\x1b[H\x1b[2J")) << after;
      EXPECT_NE(after.find("text"), std::string::npos);
      EXPECT_NE(after.find("\x1b[>4;1m"), std::string::npos);
    } else {
      EXPECT_EQ(after, "");
    }
  }
}

TEST(TerminalDeathTest, TerminationSignalRestoresTheTerminalAndEndsTheProcess) {
  for (int sig : {SIGTERM, SIGQUIT}) {
    Pty pty;
    EXPECT_EXIT(
        {
          auto con = pty.console();
          con->con_clear();
          con->con_kbhit();
          std::raise(sig);  // only recorded by the handler
          con->con_kbhit();
          std::exit(0);
        },
        testing::KilledBySignal(sig), "");
    EXPECT_TRUE(same_settings(pty.now(), pty.original));
    const std::string output = pty.output();
    EXPECT_NE(output.find("\x1b[>4;0m"), std::string::npos) << output;
  }
}

// A search holds the signals: one that arrives ends a key wait as Esc does and leaves the
// process to write out its results.
TEST(Terminal, HeldSignalEndsAKeyWaitAsEsc) {
  Pty pty;
  auto con = pty.console();
  ASSERT_NE(con->hold_signals(), nullptr);
  con->con_kbhit();  // raw input
  std::raise(SIGTERM);
  EXPECT_EQ(con->con_getch(), 27);
  EXPECT_EQ(pending_signal(), SIGTERM);
  con.reset();
  EXPECT_TRUE(same_settings(pty.now(), pty.original));
}

// A search waiting for its list waits for the list's bytes, a key and a held signal at once,
// the keyboard taken as for its Esc poll; a list typed at the terminal is left to be typed.
TEST(Terminal, WaitForTheListEndsOnItsBytesAKeyOrASignal) {
  Pty pty;
  auto con = pty.console();
  ASSERT_NE(con->hold_signals(), nullptr);
  int list[2];
  ASSERT_EQ(pipe(list), 0);
  ASSERT_EQ(write(list[1], "A", 1), 1);
  EXPECT_EQ(con->wait_for_input(list[0]), InputWake::kInput);
  EXPECT_EQ(pty.now().c_lflag & (ICANON | ECHO), 0u);
  char byte;
  ASSERT_EQ(read(list[0], &byte, 1), 1);
  pty.type("\x1b");
  EXPECT_EQ(con->wait_for_input(list[0]), InputWake::kKey);
  EXPECT_EQ(con->con_getch(), 27);
  std::raise(SIGTERM);
  EXPECT_EQ(con->wait_for_input(list[0]), InputWake::kSignal);
  con.reset();
  EXPECT_TRUE(same_settings(pty.now(), pty.original));
  close(list[0]);
  close(list[1]);

  Pty typed;
  auto at_terminal = typed.console();
  at_terminal->hold_signals();
  typed.type("A.ZIP 1 erste\n");
  EXPECT_EQ(at_terminal->wait_for_input(typed.slave), InputWake::kInput);
  EXPECT_TRUE(same_settings(typed.now(), typed.original));
}

// A search whose process group is not the terminal's foreground group reads no key, changes
// no setting and writes nothing: the kernel would stop it for any of that (SIGTTOU).
TEST(Terminal, SearchInTheBackgroundLeavesTheTerminalAlone) {
  Pty pty;
  pty.type("\x1b");
  usleep(100000);
  pty.output();  // the terminal's echo of the key
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setsid();
    const int tty = open(ptsname(pty.master), O_RDWR);  // the controlling terminal now
    const pid_t other = fork();
    if (other == 0) {
      pause();
      _exit(0);
    }
    setpgid(other, other);
    if (tty < 0 || tcsetpgrp(tty, other) != 0) _exit(2);  // the other group in the foreground
    bool key = false;
    {
      TerminalConsole con(tty, {});
      con.hold_signals();
      con.con_write("AREA\r\n");
      for (int i = 0; i < 10; ++i) key = con.key_waiting_cheap() || key;
      con.con_beep(3000, 100);
      // Its wait for a list ends on the list's bytes alone.
      int list[2];
      if (pipe(list) != 0 || write(list[1], "A", 1) != 1) _exit(4);
      if (con.wait_for_input(list[0]) != InputWake::kInput) _exit(5);
    }
    kill(other, SIGKILL);
    _exit(key ? 3 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  if (WIFSTOPPED(status)) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(same_settings(pty.now(), pty.original));
  EXPECT_EQ(pty.output(), "");
}

}  // namespace
}  // namespace zeb
