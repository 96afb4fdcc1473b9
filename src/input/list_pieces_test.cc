#include "input/list_pieces.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace zeb {
namespace {

// A cut goes to the first line at or after the offset that is not indented; indented lines
// run on over more than one look.
TEST(LineCut, FirstLineNotIndentedAtOrAfterTheOffset) {
  const std::string cont = "              mehr\n";
  std::string many;
  for (int i = 0; i < 1000; ++i) many += cont;
  struct Case {
    std::string list;
    std::uint64_t offset;
    std::uint64_t cut;
  } cases[] = {
      {"A.ZIP 1\nB.ZIP 2\n", 0, 0},
      {"A.ZIP 1\nB.ZIP 2\n", 8, 8},   // a line start
      {"A.ZIP 1\nB.ZIP 2\n", 9, 16},  // none after it: the end
      {"A.ZIP 1\n" + many + "B.ZIP 2\n", 1, 8 + many.size()},
      {"A.ZIP 1\n" + many, 3, 8 + many.size()},
      // Fourteen blanks with nothing after them are no indented line; with a line end they are.
      {"A.ZIP 1\n              ", 2, 8},
      {"A.ZIP 1\n              \nC\n", 2, 8 + 15},
      {"A.ZIP 1\n\n", 2, 8},
  };
  for (const Case& c : cases) {
    char name[] = "/tmp/zeb-cut-XXXXXX";
    const int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, c.list.data(), c.list.size()), static_cast<ssize_t>(c.list.size()));
    EXPECT_EQ(line_cut(fd, c.offset), c.cut) << c.list.substr(0, 20) << " at " << c.offset;
    ::close(fd);
    std::remove(name);
  }
}

}  // namespace
}  // namespace zeb
