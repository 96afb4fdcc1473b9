// The lists of a run, one after the other: the one list named (a file or standard input), or
// every list in a directory and below it. A list of a directory that cannot be read is
// reported on standard error in one line and passed over.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/directory_walker.h"
#include "input/list_opener.h"

namespace zeb {

class Channel;

class ListFeed {
 public:
  // Reports go to err. The files in excluded (the output file, the file behind standard
  // output) are never searched as lists of a directory.
  ListFeed(Channel& err, std::vector<FileIdentity> excluded);

  // Opens path and its first list. False when there is none to search: fault() then says why
  // (a directory without a list, or one that cannot be read, counts as a list that cannot be
  // opened).
  bool open(std::string_view path);
  ListFault fault() const { return fault_; }
  // Whether path named a directory; its name is then root(), without a trailing '/'.
  bool collection() const { return walker_ != nullptr; }
  std::string_view root() const { return root_; }

  // The current list: its name as a "Datei:" line shows it, and its bytes.
  std::string_view name() const { return collection() ? walker_->path() : root_; }
  ListSource& source() const { return list_.source(); }

  // From now on the file is never searched (the output file once it is open).
  void exclude(FileIdentity file);
  // Steps to the next list of a directory; false when there is none.
  bool next();

  // Reports on standard error that the current list could not be read on.
  void report_read_failure();

 private:
  bool open_current();
  void report(std::string_view kind, std::string_view what, std::string_view reason);

  Channel& err_;
  std::vector<FileIdentity> excluded_;
  std::string root_;
  std::unique_ptr<DirectoryWalker> walker_;
  OpenedList list_;
  ListFault fault_ = ListFault::kNone;
};

// The file behind a descriptor, or nullopt when it cannot be asked.
std::optional<FileIdentity> identity_of(int fd);

}  // namespace zeb
