// The process entry: the channels, the console and the places of the program's files are made
// here and handed to the program.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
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

}  // namespace

int main(int argc, char** argv) {
  // A reader that goes away (zeb ... | head -1) shows up as EPIPE and ends the output quietly.
  ::signal(SIGPIPE, SIG_IGN);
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
