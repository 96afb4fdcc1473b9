/*
 * Searches a small temporary list through the program's in-process entry and compares the output
 * bytes, the error text and the exit status.
 */
#include "driver/search_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "config/paths.h"
#include "console/console.h"
#include "output/channel.h"

namespace zeb {
namespace {

// The whole program runs in-process on memory channels, with no file but the list.
TEST(RunZeb, InProcessSearchGivesExactBytesAndStatus) {
  // mkstemp writes the real name over the X's, so this has to be a writable array.
  char name[] = "/tmp/zeb-list-XXXXXX";
  int fd = ::mkstemp(name);
  ASSERT_GE(fd, 0);
  const std::string list = "A.ZIP 1 erste\nB.ZIP 2 zweite\n              Erste Fortsetzung\n";
  ASSERT_EQ(::write(fd, list.data(), list.size()), static_cast<ssize_t>(list.size()));
  ::close(fd);

  std::string out_text, err_text;
  Channel out(&out_text, LineEnds::kCrLf);
  Channel err(&err_text, LineEnds::kLf);
  NullConsole console;
  // The upper-case term has to find "erste" and "Erste" alike.
  int status = run_zeb("zeb", {name, "ERSTE", "-c", "-l"}, FilePlaces::only("/nonexistent"), out,
                       err, console);
  std::remove(name);

  // The status is the number of entries found: A.ZIP by its own line, B.ZIP by its continuation
  // line.
  EXPECT_EQ(status, 2);
  EXPECT_EQ(out_text, "A.ZIP 1 erste\r\nB.ZIP 2 zweite\r\n              Erste Fortsetzung\r\n");
  EXPECT_EQ(err_text, "");
}

}  // namespace
}  // namespace zeb
