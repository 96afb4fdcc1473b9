#include "driver/list_guard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "driver/program.h"

namespace zeb {

namespace {

// The stat of the file a list name leads to ("-" is standard input); nullopt where there is
// none.
std::optional<struct stat> list_stat(std::string_view list) {
  struct stat st;
  const int status =
      list == "-" ? ::fstat(STDIN_FILENO, &st) : ::stat(std::string(list).c_str(), &st);
  if (status != 0) return std::nullopt;
  return st;
}

// Whether the output, whose stat gave status and st, is the list's regular file.
bool is_list(int status, const struct stat& st, std::string_view list) {
  if (status != 0) return false;
  const auto list_st = list_stat(list);
  return list_st && same_regular_file(st, *list_st);
}

constexpr std::string_view kUntouched =
    " selbst: keine Suche, die Fileliste bleibt unver\x84"
    "ndert.\n";

}  // namespace

bool same_regular_file(const struct stat& output, const struct stat& list) {
  return S_ISREG(output.st_mode) && S_ISREG(list.st_mode) && output.st_dev == list.st_dev &&
         output.st_ino == list.st_ino;
}

std::string_view list_path(const Settings& s) {
  return !s.suchdatei.empty() && s.suchdatei[0] == '*' ? s.fileliste[0].view() : s.suchdatei.view();
}

bool standard_output_is_list(Program& p, std::string_view list) {
  struct stat st;
  if (!is_list(::fstat(STDOUT_FILENO, &st), st, list)) return false;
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
  if (!is_list(status, st, list)) return false;
  p.err.write_text("zeb: Ausgabedatei |");
  p.err.write_name(output);
  p.err.write_text("| ist die Fileliste |");
  p.err.write_name(list);
  p.err.write_text("|");
  p.err.write_text(kUntouched);
  return true;
}

}  // namespace zeb
