// The list is never the run's output. An output file or standard output that is the list
// itself, whatever path leads there (a link, another spelling, standard input), would empty
// it when opened, or grow it while it is read until the disk is full. Such a run is refused
// before anything is written or deleted. A directory of lists never is its own output: the
// output files found in it are passed over.
#pragma once

#include <sys/stat.h>

#include <string_view>

namespace zeb {

struct Program;
struct Settings;

// The list the run reads: fileliste0 for a name starting with '*'.
std::string_view list_path(const Settings& s);

// Whether an output and the list, as stat described them, are one regular file: the same
// inode on the same device.
bool same_regular_file(const struct stat& output, const struct stat& list);

// True, with a report on standard error, when standard output is the list.
bool standard_output_is_list(Program& p, std::string_view list);

// True, with a report on standard error, when the output file is the list: the file open
// as fd, or (fd -1) the one the name output leads to.
bool output_file_is_list(Program& p, std::string_view list, std::string_view output, int fd);

}  // namespace zeb
