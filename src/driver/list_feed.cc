#include "driver/list_feed.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "output/channel.h"

namespace zeb {

namespace {

// How many steps of the walk are taken ahead of the search: enough that a packed list is
// usually among them while the lists before it are searched.
constexpr std::size_t kStepsAhead = 8;

constexpr std::string_view kSkipped =
    "\x81"
    "bersprungen";

// One of the program's texts in one line: its line ends as blanks, the last ones dropped.
void write_one_line(Channel& err, std::string_view text) {
  while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  std::string line(text);
  for (char& c : line)
    if (c == '\n') c = ' ';
  err.write_text(line);
}

}  // namespace

ListFeed::OwnedFd::~OwnedFd() {
  if (fd >= 0) ::close(fd);
}

ListFeed::ListFeed(Channel& err, std::vector<FileIdentity> excluded, StopCheck& stop)
    : err_(err), excluded_(std::move(excluded)), stop_(stop), read_ahead_(stop) {}

// The steps go first: their unpacking is given up before the thread ends.
ListFeed::~ListFeed() {
  ahead_.clear();
}

bool ListFeed::open(std::string_view path, SignalWatch* watch) {
  root_ = path;
  struct stat st;
  if (path == "-" || ::stat(root_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    list_ = open_list(path, stop_, watch);
    fault_ = list_.fault();
    return fault_ == ListFault::kNone;
  }
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
  walker_ = std::make_unique<DirectoryWalker>(root_, std::move(excluded_));
  if (!walker_->open()) {
    fault_ = ListFault::kCannotOpen;
    return false;
  }
  walk_ahead();
  if (!reach_list()) fault_ = ListFault::kCannotOpen;
  return fault_ == ListFault::kNone;
}

std::string_view ListFeed::name() const {
  return collection() ? std::string_view(ahead_.front().name) : std::string_view(root_);
}

ListSource& ListFeed::source() const {
  if (!collection()) return list_.source();
  const Step& step = ahead_.front();
  return step.ahead != nullptr ? *step.ahead : step.list.source();
}

void ListFeed::exclude(FileIdentity file) {
  if (walker_ != nullptr) walker_->exclude(file);
}

bool ListFeed::next() {
  if (!collection() || ahead_.empty()) return false;
  ahead_.pop_front();
  walk_ahead();
  return reach_list();
}

void ListFeed::walk_ahead() {
  while (!walked_ && ahead_.size() < kStepsAhead) {
    if (!walker_->next()) {
      walked_ = true;
      break;
    }
    take_step(ahead_.emplace_back());
  }
}

void ListFeed::take_step(Step& step) {
  step.name = walker_->path();
  switch (walker_->kind()) {
    case DirectoryWalker::Kind::kList:
      step.file.fd = walker_->take_fd();
      step.list = open_list_file(step.file.fd, stop_);
      if (step.list.fault() != ListFault::kNone) {
        step.kind = "Fileliste";
        step.reason = fault_text(step.list.fault());
      } else if (step.list.packed()) {
        // Unpacked on the thread from now on: it stops when the search gives the list up.
        step.list.ask(read_ahead_.given_up());
        step.ahead = read_ahead_.add(step.list.source());
      }
      break;
    case DirectoryWalker::Kind::kListFailed:
      step.kind = "Fileliste";
      step.reason = std::strerror(walker_->error_number());
      break;
    case DirectoryWalker::Kind::kDirectoryFailed:
      step.kind = "Verzeichnis";
      step.reason = std::strerror(walker_->error_number());
      break;
  }
}

// Reports the failures before the next list, in their place, as passed over; false when no
// list is left.
bool ListFeed::reach_list() {
  while (!ahead_.empty()) {
    const Step& step = ahead_.front();
    if (step.kind.empty()) return true;
    report(step.kind, step.name, kSkipped, step.reason);
    ahead_.pop_front();
    walk_ahead();
  }
  return false;
}

// The member a fault happened in, if any, stands before the line of its cause.
void ListFeed::report_read_failure() {
  const std::string text = read_failure_text(source());
  const std::size_t first = text.find('\n') + 1;
  report("Fileliste", name(), "nicht zu Ende gelesen", std::string_view(text).substr(0, first),
         source().failed_member(), std::string_view(text).substr(first));
}

// One line: "zeb: Fileliste |PATH| WHAT: REASON "MEMBER" CAUSE".
void ListFeed::report(std::string_view kind, std::string_view name, std::string_view what,
                      std::string_view reason, std::string_view member, std::string_view cause) {
  err_.write_text("zeb: ");
  err_.write_text(kind);
  err_.write_text(" |");
  err_.write_name(name);
  err_.write_text("| ");
  err_.write_text(what);
  err_.write_text(": ");
  write_one_line(err_, reason);
  if (!cause.empty()) {
    err_.write_text(" ");
    if (!member.empty()) {
      err_.write_text("\"");
      err_.write_name(member);
      err_.write_text("\" ");
    }
    write_one_line(err_, cause);
  }
  err_.write_text("\n");
}

std::optional<FileIdentity> identity_of(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino};
}

}  // namespace zeb
