#include "mask/editor_call.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "base/settings.h"
#include "config/settings_reset.h"
#include "console/console.h"
#include "console/keys.h"
#include "console/widgets.h"
#include "mask/input_mask.h"

namespace zeb {

namespace {

bool set(const char* value) {
  return value != nullptr && *value != '\0';
}

// The child: default signal handling, the terminal as its standard streams, then the shell.
[[noreturn]] void exec_shell(const std::string& script, const std::string& path) {
  ::signal(SIGINT, SIG_DFL);
  ::signal(SIGQUIT, SIG_DFL);
  ::signal(SIGPIPE, SIG_DFL);
  const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY);
  if (tty >= 0) {
    // Results may be redirected; the editor must still talk to the user.
    ::dup2(tty, STDIN_FILENO);
    ::dup2(tty, STDOUT_FILENO);
    ::dup2(tty, STDERR_FILENO);
    if (tty > STDERR_FILENO) ::close(tty);
  }
  ::execl("/bin/sh", "sh", "-c", script.c_str(), "sh", path.c_str(), static_cast<char*>(nullptr));
  ::_exit(127);
}

// One line on the mask's last row, up to its 79th column (the 80th would scroll the screen):
// the command, cut to fit, and what went wrong; then a key.
void show_failure(Console& con, std::string_view command, const std::string& failure) {
  const std::string tail = "\": " + failure + " - weiter mit einer Taste";
  const std::size_t room = 79 - tail.size() - 8;
  std::string line = "Editor \"";
  line += command.size() <= room ? std::string(command)
                                 : std::string(command.substr(0, room - 3)) + "...";
  line += tail;
  con.con_window(1, 1, 80, 25);
  con.con_cursor(CursorShape::kHidden);
  show_text(con, line.c_str(), 1, 25, kWhite, kRed, 79);
  read_key(con);
}

}  // namespace

std::string editor_command(std::string_view setting, const char* visual, const char* editor) {
  if (setting == "edit") {
    if (set(visual)) return visual;
    if (set(editor)) return editor;
  }
  return std::string(setting);
}

int run_editor_command(const std::string& command, const std::string& path) {
  const std::string script = command + " \"$1\"";
  // As system() does: Ctrl+C and Ctrl+\ belong to the editor while it runs.
  struct sigaction ignore {
  }, old_int{}, old_quit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, &old_int);
  ::sigaction(SIGQUIT, &ignore, &old_quit);
  const pid_t pid = ::fork();
  if (pid == 0) exec_shell(script, path);
  int status = -1;
  if (pid > 0) {
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  ::sigaction(SIGINT, &old_int, nullptr);
  ::sigaction(SIGQUIT, &old_quit, nullptr);
  return status;
}

std::string editor_failure(int wait_status) {
  if (wait_status == -1) return "konnte nicht gestartet werden";
  if (WIFSIGNALED(wait_status))
    return "durch Signal " + std::to_string(WTERMSIG(wait_status)) + " beendet";
  const int code = WEXITSTATUS(wait_status);
  // The shell's own codes for a command it could not find or not run.
  if (code == 127) return "nicht gefunden";
  if (code == 126) return "nicht ausf\x81hrbar";
  return code == 0 ? "" : "endete mit Status " + std::to_string(code);
}

void editor_call(MaskContext& program) {
  Settings& s = program.settings;
  const std::string path(s.config_path.view());
  const std::string command =
      editor_command(s.editor.view(), std::getenv("VISUAL"), std::getenv("EDITOR"));
  program.console.con_suspend();
  const int status = run_editor_command(command, path);
  program.console.con_resume();
  const std::string failure = editor_failure(status);
  if (!failure.empty()) show_failure(program.console, command, failure);
  s.reload_config_path = s.config_path;
  s.reload_config = true;
  reset_settings(program.settings, program.args, program.translation);
}

}  // namespace zeb
