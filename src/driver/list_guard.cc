#include "driver/list_guard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "driver/program.h"
#include "input/directory_walker.h"

namespace zeb {

namespace {

std::optional<FileIdentity> regular(int status, const struct stat& st) {
  if (status != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino};
}

// The regular file a list name leads to ("-" is standard input); nullopt for anything else
// (a directory, a device, a pipe, a file that is not there).
std::optional<FileIdentity> list_file(std::string_view list) {
  struct stat st;
  if (list == "-") return regular(::fstat(STDIN_FILENO, &st), st);
  return regular(::stat(std::string(list).c_str(), &st), st);
}

constexpr std::string_view kUntouched =
    " selbst: keine Suche, die Fileliste bleibt unver\x84"
    "ndert.\n";

}  // namespace

std::string_view list_path(const Settings& s) {
  return !s.suchdatei.empty() && s.suchdatei[0] == '*' ? s.fileliste[0].view() : s.suchdatei.view();
}

bool standard_output_is_list(Program& p, std::string_view list) {
  struct stat st;
  const auto out = regular(::fstat(STDOUT_FILENO, &st), st);
  if (!out || out != list_file(list)) return false;
  p.err.write_text("zeb: Standardausgabe ist die Fileliste |");
  p.err.write_name(list);
  // Without O_APPEND an empty list was opened by '>', which empties the file.
  const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
  if (st.st_size == 0 && flags >= 0 && (flags & O_APPEND) == 0) {
    p.err.write_text("| selbst: keine Suche; die Shell hat sie mit > schon geleert!\n");
  } else {
    p.err.write_text("|");
    p.err.write_text(kUntouched);
  }
  return true;
}

bool output_file_is_list(Program& p, std::string_view list, std::string_view output, int fd) {
  struct stat st;
  const int status = fd >= 0 ? ::fstat(fd, &st) : ::stat(std::string(output).c_str(), &st);
  const auto file = regular(status, st);
  if (!file || file != list_file(list)) return false;
  p.err.write_text("zeb: Ausgabedatei |");
  p.err.write_name(output);
  p.err.write_text("| ist die Fileliste |");
  p.err.write_name(list);
  p.err.write_text("|");
  p.err.write_text(kUntouched);
  return true;
}

}  // namespace zeb
