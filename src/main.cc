#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "config/paths.h"
#include "console/terminal.h"
#include "driver/search_run.h"
#include "output/channel.h"

int main(int argc, char** argv) {
  // A reader that goes away (zeb ... | head -1) shows up as EPIPE and ends the output quietly.
  ::signal(SIGPIPE, SIG_IGN);
  std::string argv0 = argc > 0 ? argv[0] : "zeb";
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);

  zeb::Channel out(STDOUT_FILENO, true, ::isatty(STDOUT_FILENO) == 1);
  zeb::Channel err(STDERR_FILENO, false, true);
  std::unique_ptr<zeb::Console> console = zeb::open_console();
  const zeb::FilePlaces places = zeb::file_places(
      argv0, std::getenv("ZEB_HOME"), std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  int status = zeb::run_zeb(argv0, arguments, places, out, err, *console);
  return status;
}
