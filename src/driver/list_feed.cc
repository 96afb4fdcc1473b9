#include "driver/list_feed.h"

#include <sys/stat.h>

#include <cstring>

#include "output/channel.h"

namespace zeb {

ListFeed::ListFeed(Channel& err, std::vector<FileIdentity> excluded)
    : err_(err), excluded_(std::move(excluded)) {}

bool ListFeed::open(std::string_view path) {
  root_ = path;
  struct stat st;
  if (path == "-" || ::stat(root_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    list_ = open_list(path);
    fault_ = list_.fault();
    return fault_ == ListFault::kNone;
  }
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
  walker_ = std::make_unique<DirectoryWalker>(root_, std::move(excluded_));
  if (!walker_->open() || !next()) {
    fault_ = ListFault::kCannotOpen;
    return false;
  }
  return true;
}

void ListFeed::exclude(FileIdentity file) {
  if (walker_ != nullptr) walker_->exclude(file);
}

bool ListFeed::next() {
  if (walker_ == nullptr) return false;
  // The list read from the walker's last file goes before the file is closed.
  list_ = OpenedList();
  while (walker_->next()) {
    switch (walker_->kind()) {
      case DirectoryWalker::Kind::kList:
        if (open_current()) return true;
        break;
      case DirectoryWalker::Kind::kListFailed:
        report("Fileliste",
               "\x81"
               "bersprungen",
               std::strerror(walker_->error_number()));
        break;
      case DirectoryWalker::Kind::kDirectoryFailed:
        report("Verzeichnis",
               "\x81"
               "bersprungen",
               std::strerror(walker_->error_number()));
        break;
    }
  }
  return false;
}

bool ListFeed::open_current() {
  list_ = open_list_file(walker_->fd());
  if (list_.fault() == ListFault::kNone) return true;
  report("Fileliste",
         "\x81"
         "bersprungen",
         fault_text(list_.fault()));
  return false;
}

void ListFeed::report_read_failure() {
  report("Fileliste", "nicht zu Ende gelesen", read_failure_text(list_.source()));
}

// One line: "zeb: Fileliste |PATH| WHAT: REASON"; the reason's own line ends become blanks.
void ListFeed::report(std::string_view kind, std::string_view what, std::string_view reason) {
  while (!reason.empty() && reason.back() == '\n') reason.remove_suffix(1);
  std::string one_line(reason);
  for (char& c : one_line)
    if (c == '\n') c = ' ';
  err_.write_text("zeb: ");
  err_.write_text(kind);
  err_.write_text(" |");
  err_.write_result(name());
  err_.write_text("| ");
  err_.write_text(what);
  err_.write_text(": ");
  err_.write_result(one_line);
  err_.write_text("\n");
}

std::optional<FileIdentity> identity_of(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino};
}

}  // namespace zeb
