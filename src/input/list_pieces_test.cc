#include "input/list_pieces.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/list_format.h"

namespace zeb {
namespace {

TEST(FirstCut, LineStartsThatAreNotIndented) {
  const std::string blanks(14, ' ');
  struct Case {
    std::string window;
    std::size_t seen;
    std::optional<std::size_t> cut;
  } cases[] = {
      {"\nA.ZIP 1\n", 9, 1},
      {"xx\n" + blanks + "mehr\nB", 100, 22},
      // Thirteen blanks and text: no indented line.
      {"\n" + blanks.substr(1) + "x\n", 16, 1},
      // Fourteen blanks with nothing after them are no indented line; with a line end they are.
      {"\n" + blanks, 15, 1},
      {"\n" + blanks + "\nC", 17, 16},
      // A line feed at the end of the window starts no line in it.
      {"A.ZIP 1\n", 8, std::nullopt},
      // Only the line feeds before seen count; their blanks may stand after it.
      {"\n" + blanks + "x\nB", 1, std::nullopt},
      {"A\nB", 1, std::nullopt},
      {std::string(300, '\r') + "\nA", 302, 301},
      {std::string(300, '\0'), 300, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::size_t seen = std::min(c.seen, c.window.size());
    for (auto* cut : {first_cut_bytes, first_cut_sse2}) {
      // Each case also stands behind a stretch of indented lines longer than a vector step.
      EXPECT_EQ(cut(c.window.data(), c.window.size(), seen), c.cut)
          << c.window.substr(0, 20) << " seen " << seen;
      const std::string before = "\n" + std::string(kIndent, ' ') + std::string(100, 'x');
      const std::string behind = before + c.window;
      const auto moved = c.cut ? std::optional<std::size_t>(before.size() + *c.cut) : std::nullopt;
      EXPECT_EQ(cut(behind.data(), behind.size(), before.size() + seen), moved)
          << c.window.substr(0, 20) << " seen " << seen << " behind indented lines";
    }
  }
}

struct NoStop final : StopCheck {
  bool should_stop() override { return false; }
};

// The pieces of list cut every piece bytes, found on one thread, the empty ones left out:
// each start looked for, then the piece read (its end looked for by the reader), or every
// start looked for before the pieces are read (the ends are then the starts after them, and
// the looks ahead of the empty pieces). Gives each piece's first byte and its bytes. The
// bytes from hole_at on are written after a hole of hole bytes.
std::vector<std::pair<std::uint64_t, std::string>> pieces(const std::string& list,
                                                          std::uint64_t piece, bool starts_first,
                                                          std::size_t hole_at = 0,
                                                          std::size_t hole = 0) {
  char name[] = "/tmp/zeb-cut-XXXXXX";
  const int fd = ::mkstemp(name);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(::write(fd, list.data(), hole_at), static_cast<ssize_t>(hole_at));
  ::lseek(fd, static_cast<off_t>(hole), SEEK_CUR);
  const std::size_t rest = list.size() - hole_at;
  EXPECT_EQ(::write(fd, list.data() + hole_at, rest), static_cast<ssize_t>(rest));
  const PieceCut cut{list.size() + hole, piece};
  // Pieces in work at once, each in its slot: the starts of those looked for before the last
  // few are gone, as in a search, and their readers look for their ends themselves.
  constexpr std::size_t kInWork = 8;
  PieceBounds bounds(fd, cut, kInWork);
  NoStop stop;
  std::vector<char> scratch;
  std::vector<PieceBounds::Start> starts;
  std::vector<std::pair<std::uint64_t, std::string>> found;
  auto read = [&](std::uint64_t n) {
    if (!starts[n].at) return;
    PieceSource source(bounds, n, starts[n]);
    std::string bytes;
    char block[7];
    for (long got; (got = source.read(block, sizeof block)) > 0;) bytes.append(block, got);
    found.emplace_back(*starts[n].at, bytes);
  };
  for (std::uint64_t n = 0; n < bounds.count(); ++n) {
    starts.push_back(bounds.start(n, n % kInWork, stop, scratch));
    if (starts_first && !starts[n].at) bounds.look_on(n, stop, scratch);
    if (!starts_first) read(n);
  }
  for (std::uint64_t n = 0; starts_first && n < starts.size(); ++n) read(n);
  ::close(fd);
  std::remove(name);
  return found;
}

// A piece runs from the first line at or after its nominal start that is not indented to the
// next one's; a nominal stretch without such a line begins no piece, however long the
// indented lines go on (over many looks, and to the end of the file).
TEST(PieceBounds, PiecesBeginAtLinesThatAreNotIndented) {
  const std::string cont = "              mehr\n";
  std::string many;
  for (int i = 0; i < 20000; ++i) many += cont;
  using Pieces = std::vector<std::pair<std::uint64_t, std::string>>;
  struct Case {
    std::string list;
    std::uint64_t piece;
    Pieces expected;
  } cases[] = {
      {"A.ZIP 1\nB.ZIP 2\n", 8, {{0, "A.ZIP 1\n"}, {8, "B.ZIP 2\n"}}},
      {"A.ZIP 1\nB.ZIP 2\n", 9, {{0, "A.ZIP 1\nB.ZIP 2\n"}}},
      {"A.ZIP 1\nB.ZIP 2\n", 100, {{0, "A.ZIP 1\nB.ZIP 2\n"}}},
      {"A.ZIP 1\n" + many + "B.ZIP 2\nC",
       5,
       {{0, "A.ZIP 1\n" + many}, {8 + many.size(), "B.ZIP 2\n"}, {16 + many.size(), "C"}}},
      {"A.ZIP 1\n" + many, 3, {{0, "A.ZIP 1\n" + many}}},
      {"A.ZIP 1\n" + many + "B", 4096, {{0, "A.ZIP 1\n" + many}, {8 + many.size(), "B"}}},
      {std::string(1 << 20, '\r') + "\nA\n",
       1000,
       {{0, std::string(1 << 20, '\r') + "\n"}, {(1 << 20) + 1, "A\n"}}},
      {"A.ZIP 1\n              ", 2, {{0, "A.ZIP 1\n"}, {8, "              "}}},
      {"A.ZIP 1\n\n", 2, {{0, "A.ZIP 1\n"}, {8, "\n"}}},
  };
  for (const Case& c : cases) {
    for (const bool ahead : {false, true}) {
      const Pieces got = pieces(c.list, c.piece, ahead);
      ASSERT_EQ(got.size(), c.expected.size())
          << c.list.substr(0, 20) << " every " << c.piece << (ahead ? " starts first" : "");
      for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].first, c.expected[i].first) << c.list.substr(0, 20) << " piece " << i;
        EXPECT_TRUE(got[i].second == c.expected[i].second)
            << c.list.substr(0, 20) << " piece " << i << " of " << got[i].second.size();
      }
    }
  }
}

// A hole in the file (zeros) is passed over where the look meets it, but for a line that
// begins at its first byte: zeros are no indented line.
TEST(PieceBounds, HolesHoldNoLineFeedButMayBeginALine) {
  constexpr std::size_t kHole = std::size_t{1} << 20;
  const std::string zeros(kHole, '\0');
  // Indented lines up to the hole, the last line feed just before it, where the first look
  // for the end of a piece of 4096 bytes ends.
  std::string indented = "A.ZIP 1\n";
  while (indented.size() < 8192 - 40) indented += "              mehr\n";
  indented += "              " + std::string(8192 - indented.size() - 15, 'x') + "\n";
  using Pieces = std::vector<std::pair<std::uint64_t, std::string>>;
  struct Case {
    std::string list;
    std::size_t hole_at;
    std::uint64_t piece;
    Pieces expected;
  } cases[] = {
      {"A.ZIP 1 eins\nB.ZIP 2\n",
       5,
       100,
       {{0, "A.ZIP" + zeros + " 1 eins\n"}, {kHole + 13, "B.ZIP 2\n"}}},
      {"A.ZIP 1 eins\nB.ZIP 2\n", 13, 100, {{0, "A.ZIP 1 eins\n" + zeros + "B.ZIP 2\n"}}},
      {indented + "\nC.ZIP\n",
       8192,
       4096,
       {{0, indented}, {8192, zeros + "\n"}, {8193 + kHole, "C.ZIP\n"}}},
  };
  for (const Case& c : cases) {
    for (const bool ahead : {false, true}) {
      const Pieces got = pieces(c.list, c.piece, ahead, c.hole_at, kHole);
      ASSERT_EQ(got.size(), c.expected.size()) << c.hole_at << (ahead ? " ahead" : "");
      for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].first, c.expected[i].first) << c.hole_at << " piece " << i;
        EXPECT_TRUE(got[i].second == c.expected[i].second) << c.hole_at << " piece " << i;
      }
    }
  }
}

// A list written to a file of its own for the life of the test.
struct ListFile {
  explicit ListFile(const std::string& list) {
    fd = ::mkstemp(name);
    EXPECT_EQ(::write(fd, list.data(), list.size()), static_cast<ssize_t>(list.size()));
  }
  ~ListFile() {
    ::close(fd);
    std::remove(name);
  }
  char name[24] = "/tmp/zeb-cut-XXXXXX";
  int fd = -1;
};

// The pieces of list looked for and read on threads workers side by side, as the workers of
// a search do, read block bytes at a time: their starts, and their bytes joined.
struct Joined {
  std::vector<std::uint64_t> starts;
  std::string joined;
  std::uint64_t looked = 0;
};

Joined read_on_threads(const std::string& list, std::uint64_t piece, std::size_t block,
                       unsigned workers) {
  const ListFile file(list);
  const PieceCut cut{list.size(), piece};
  // As in a search, a piece's slot is taken again only once the piece in it is done with.
  constexpr std::size_t kInWork = 8;
  PieceBounds bounds(file.fd, cut, kInWork);
  std::vector<std::optional<std::string>> read(bounds.count());
  std::vector<std::uint64_t> starts(bounds.count());
  std::vector<std::atomic<bool>> done(bounds.count());
  std::atomic<std::uint64_t> next{0};
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&] {
      NoStop stop;
      std::vector<char> scratch;
      std::vector<char> bytes(block);
      for (std::uint64_t n; (n = next++) < bounds.count();) {
        while (n >= kInWork && !done[n - kInWork]) std::this_thread::yield();
        const PieceBounds::Start start = bounds.start(n, n % kInWork, stop, scratch);
        if (start.at) {
          PieceSource source(bounds, n, start);
          std::string got;
          for (long r; (r = source.read(bytes.data(), block)) > 0;) got.append(bytes.data(), r);
          starts[n] = *start.at;
          read[n] = std::move(got);
        } else {
          bounds.look_on(n, stop, scratch);
        }
        done[n] = true;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  Joined joined;
  for (std::uint64_t n = 0; n < read.size(); ++n) {
    if (!read[n]) continue;
    joined.starts.push_back(starts[n]);
    joined.joined += *read[n];
  }
  joined.looked = bounds.looked();
  return joined;
}

// Every byte of an indented stretch, however many nominal pieces it spans, is looked at by
// each thread once at the most, and the pieces read are the list.
TEST(PieceBounds, NoByteLookedAtTwiceByOneThreadWhereTheEndsAreFar) {
  std::string list = "A.ZIP 1\n";
  while (list.size() < (std::size_t{4} << 20)) list += "              mehr dos\n";
  list += "B.ZIP 2\n";
  while (list.size() < (std::size_t{6} << 20)) list += "              noch mehr\n";
  const Joined got = read_on_threads(list, 4096, 65536, 2);
  EXPECT_EQ(got.starts, (std::vector<std::uint64_t>{0, list.find("B.ZIP")}));
  EXPECT_TRUE(got.joined == list) << got.joined.size() << " bytes of " << list.size();
  EXPECT_LE(got.looked, 2 * list.size());
}

// Many short pieces looked for and read side by side: each reader finds its end in the starts
// of the pieces after it, or looks for it itself where they are not known yet.
TEST(PieceBounds, PiecesReadWhileTheNextAreTakenAreTheList) {
  std::string list;
  for (int i = 0; list.size() < 200000; ++i) {
    list += "F" + std::to_string(i) + ".ZIP 1\n";
    if (i % 3 == 0) list += "              mehr\n";
  }
  for (const std::size_t block : {7u, 61u, 4096u}) {
    const Joined got = read_on_threads(list, 97, block, 4);
    EXPECT_TRUE(got.joined == list) << "blocks of " << block << ": " << got.joined.size();
    for (std::size_t i = 1; i < got.starts.size(); ++i)
      EXPECT_LT(got.starts[i - 1], got.starts[i]) << "blocks of " << block;
  }
}

}  // namespace
}  // namespace zeb
