// The process entry: the channels, the console and the places of the program's files are made
// here and handed to the program.
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "base/settings.h"
#include "config/paths.h"
#include "console/signals.h"
#include "console/terminal.h"
#include "driver/long_options.h"
#include "driver/search_run.h"
#include "output/channel.h"

namespace {

// --version alone: one line with a plain LF, written before anything else is set up.
int show_version() {
  zeb::Channel out(STDOUT_FILENO, zeb::LineEnds::kLf, zeb::Display::kBytes);
  out.write_text(std::string(zeb::kShortName) + " " + std::string(zeb::kVersion) + "\n");
  if (out.flush()) return 0;
  zeb::Channel err(STDERR_FILENO, zeb::LineEnds::kLf, zeb::Display::kBytes);
  err.write_text("zeb: Fehler beim Schreiben der Standardausgabe.\n");
  err.flush();
  return 1;
}

// Where the address space is bounded, a thread started must not take the room the search
// needs: 1 MiB of stack (every test passes with 128 KiB), not the 8 MiB of the main thread, and
// the one heap shared (a heap of its own takes 64 MiB of addresses at once).
void fit_threads_in_address_space() {
  rlimit space;
  if (::getrlimit(RLIMIT_AS, &space) != 0 || space.rlim_cur == RLIM_INFINITY) return;
  ::mallopt(M_ARENA_MAX, 1);
  pthread_attr_t attributes;
  if (::pthread_attr_init(&attributes) != 0) return;
  if (::pthread_attr_setstacksize(&attributes, std::size_t{1} << 20) == 0)
    ::pthread_setattr_default_np(&attributes);
  ::pthread_attr_destroy(&attributes);
}

// The process as main runs it.
int run_process(int argc, char** argv) {
  // A reader that goes away (zeb ... | head -1) shows up as EPIPE and ends the output quietly.
  ::signal(SIGPIPE, SIG_IGN);
  fit_threads_in_address_space();
  std::string argv0 = argc > 0 ? argv[0] : "zeb";
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  // --version wherever it stands.
  if (zeb::take_long_options(arguments, 1).ask == zeb::LongAsk::kVersion) return show_version();

  zeb::Channel out(STDOUT_FILENO, zeb::LineEnds::kCrLf,
                   ::isatty(STDOUT_FILENO) == 1 ? zeb::Display::kTerminal : zeb::Display::kBytes);
  zeb::Channel err(STDERR_FILENO, zeb::LineEnds::kLf, zeb::Display::kTerminal);
  // Reports on standard error come after the results written before them.
  err.report_beside(out);
  std::unique_ptr<zeb::Console> console = zeb::open_console();
  const zeb::FilePlaces places = zeb::file_places(
      argv0, std::getenv("ZEB_HOME"), std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  int status = zeb::run_zeb(argv0, arguments, places, out, err, *console);
  // A signal that stopped the search ends the process by that signal, now that the results
  // are written; the console goes first and puts the terminal back.
  const int sig = zeb::pending_signal();
  console.reset();
  if (sig != 0) zeb::reraise(sig);
  return status;
}

// Before the channels are made, a report in one line.
void say(std::string_view text) {
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
}

}  // namespace

int main(int argc, char** argv) {
  // Only the channels and the console can throw here: run_zeb throws nothing.
  try {
    return run_process(argc, argv);
  } catch (const std::bad_alloc&) {
    say("zeb: Nicht genug Speicher frei!\n");
  } catch (...) {
    say("zeb: Systemfehler!\n");
  }
  return 1;
}
