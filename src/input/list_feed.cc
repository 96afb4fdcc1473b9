#include "input/list_feed.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace zeb {

namespace {

// How many steps of the walk are taken ahead of the search: enough that a packed list is
// usually among them while the lists before it are searched.
constexpr std::size_t kStepsAhead = 8;

}  // namespace

OwnedFd& OwnedFd::operator=(OwnedFd&& other) noexcept {
  if (this != &other) {
    close();
    fd = other.fd;
    budget = other.budget;
    other.fd = -1;
    other.budget = nullptr;
  }
  return *this;
}

void OwnedFd::close() {
  if (fd >= 0) ::close(fd);
  fd = -1;
  if (budget != nullptr) budget->give_back();
  budget = nullptr;
}

ListFeed::ListFeed(std::vector<FileIdentity> excluded, StopCheck& stop, bool dealt,
                   std::optional<std::size_t> descriptors, ThreadStart start)
    : excluded_(std::move(excluded)),
      stop_(stop),
      dealt_(dealt),
      descriptors_free_(descriptors),
      read_ahead_(stop, ReadAhead::kBlocks, ReadAhead::kBlockSize, std::move(start)) {}

// The steps go first: their unpacking is given up before the thread ends.
ListFeed::~ListFeed() {
  ahead_.clear();
}

bool ListFeed::open(std::string_view path, ReadWait* wait) {
  passed_over_.clear();
  root_ = path;
  struct stat st;
  if (path == "-" || ::stat(root_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    list_ = open_list(path, stop_, wait);
    fault_ = list_.fault();
    return fault_ == ListFault::kNone;
  }
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
  const DescriptorShare share = share_descriptors(descriptors_free_.value_or(free_descriptors()));
  descriptors_ = std::make_unique<DescriptorBudget>(share.lists);
  walker_ = std::make_unique<DirectoryWalker>(root_, std::move(excluded_), share.directories);
  if (!walker_->open()) {
    fault_ = ListFault::kCannotOpen;
    return false;
  }
  if (dealt_) {
    if (!reach_first_turn()) fault_ = ListFault::kCannotOpen;
    return fault_ == ListFault::kNone;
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
  passed_over_.clear();
  if (!collection() || ahead_.empty()) return false;
  ahead_.pop_front();
  walk_ahead();
  return reach_list();
}

// Only as far ahead as the descriptors go: a step that finds none free is taken again once
// the search has closed a list before it.
void ListFeed::walk_ahead() {
  while (!walked_ && ahead_.size() < kStepsAhead && descriptors_->try_take()) {
    OwnedFd held(descriptors_.get());
    // With no list ahead to be closed, waiting is in vain: the list is passed over.
    const auto shortage =
        ahead_.empty() ? DirectoryWalker::Shortage::kFail : DirectoryWalker::Shortage::kWait;
    if (!walker_->next(shortage)) {
      walked_ = true;
      break;
    }
    if (walker_->kind() == DirectoryWalker::Kind::kNoDescriptor) break;
    take_step(ahead_.emplace_back(), std::move(held));
  }
}

void ListFeed::take_step(Step& step, OwnedFd held) {
  step.name = walker_->path();
  switch (walker_->kind()) {
    case DirectoryWalker::Kind::kNoDescriptor:
      break;
    case DirectoryWalker::Kind::kList:
      step.file = std::move(held);
      step.file.fd = walker_->take_fd();
      step.list = open_list_file(step.file.fd, stop_);
      if (step.list.fault() != ListFault::kNone) {
        step.fault = Fault{Fault::What::kListUnopened, step.name, fault_text(step.list.fault())};
      } else if (step.list.packed()) {
        // Unpacked on the thread from now on: it stops when the search gives the list up.
        step.list.ask(read_ahead_.given_up());
        step.ahead = read_ahead_.add(step.list.source());
      }
      break;
    case DirectoryWalker::Kind::kListFailed:
      step.fault =
          Fault{Fault::What::kListUnopened, step.name, std::strerror(walker_->error_number())};
      break;
    case DirectoryWalker::Kind::kDirectoryFailed:
      step.fault =
          Fault{Fault::What::kDirectoryUnread, step.name, std::strerror(walker_->error_number())};
      break;
  }
}

// Passes over the failures before the next list, noting them in their order; false when no
// list is left.
bool ListFeed::reach_list() {
  while (!ahead_.empty()) {
    Step& step = ahead_.front();
    if (!step.fault) return true;
    passed_over_.push_back(std::move(*step.fault));
    ahead_.pop_front();
    walk_ahead();
  }
  return false;
}

Fault ListFeed::read_failure() const {
  return list_read_failure(name(), source());
}

// The first list of a dealt walk is opened here, so that a directory whose lists all fail
// is known before the search, as without dealing; the failures on the way are passed over.
bool ListFeed::reach_first_turn() {
  while (true) {
    ListTurn turn;
    const bool reached = walk_to_turn(turn);
    for (Fault& fault : turn.passed_over) passed_over_.push_back(std::move(fault));
    if (!reached) return false;
    turn.passed_over.clear();
    open_turn(turn, stop_);
    if (!turn.fault) {
      first_.emplace(std::move(turn));
      return true;
    }
    passed_over_.push_back(std::move(*turn.fault));
  }
}

// Walks to the next list, noting the failures on the way in the turn; false when the walk
// ended first. The turns are dealt in the order they are written, and the lists before hold
// every descriptor the list waits for here: each is written, and closed, before it.
bool ListFeed::walk_to_turn(ListTurn& turn) {
  auto shortage = DirectoryWalker::Shortage::kWait;
  while (!walked_) {
    descriptors_->take();
    OwnedFd held(descriptors_.get());
    const std::uint64_t returns = descriptors_->returns();
    if (!walker_->next(shortage)) {
      walked_ = true;
      break;
    }
    shortage = DirectoryWalker::Shortage::kWait;
    switch (walker_->kind()) {
      case DirectoryWalker::Kind::kNoDescriptor:
        // Past the budget's count the limit is shared with others: the next list closed
        // frees one; with none open, waiting is in vain and the list is passed over.
        if (!descriptors_->wait_for_return(returns)) shortage = DirectoryWalker::Shortage::kFail;
        break;
      case DirectoryWalker::Kind::kList:
        turn.has_list = true;
        turn.name = walker_->path();
        turn.file = std::move(held);
        turn.file.fd = walker_->take_fd();
        turn.share = BudgetShare(budget_, lists_dealt_++);
        return true;
      case DirectoryWalker::Kind::kListFailed:
        turn.passed_over.push_back(Fault{Fault::What::kListUnopened, std::string(walker_->path()),
                                         std::strerror(walker_->error_number())});
        break;
      case DirectoryWalker::Kind::kDirectoryFailed:
        turn.passed_over.push_back(Fault{Fault::What::kDirectoryUnread,
                                         std::string(walker_->path()),
                                         std::strerror(walker_->error_number())});
        break;
    }
  }
  return false;
}

std::optional<ListTurn> ListFeed::deal() {
  std::lock_guard<std::mutex> hold(deal_lock_);
  std::optional<ListTurn> turn;
  if (first_) {
    turn.emplace(std::move(*first_));
    first_.reset();
    return turn;
  }
  if (walker_ == nullptr) return turn;
  turn.emplace();
  if (!walk_to_turn(*turn) && turn->passed_over.empty()) turn.reset();
  return turn;
}

void ListFeed::open_turn(ListTurn& turn, StopCheck& stop) {
  if (!turn.has_list || turn.opened) return;
  turn.opened = true;
  turn.list = open_list_file(turn.file.fd, stop, std::move(turn.share));
  if (turn.list.fault() != ListFault::kNone)
    turn.fault = Fault{Fault::What::kListUnopened, turn.name, fault_text(turn.list.fault())};
}

Fault list_read_failure(std::string_view name, const ListSource& source) {
  return Fault{Fault::What::kListUnfinished, std::string(name), read_failure_text(source),
               source.failed_member()};
}

std::optional<FileIdentity> identity_of(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino};
}

}  // namespace zeb
