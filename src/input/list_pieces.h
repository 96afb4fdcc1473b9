// A large plain list cut in pieces that are searched each on its own. A piece begins at a
// line that is not indented: such a line ends any entry open before it, so all that goes on
// from the piece before is the area in force and the count of lines. Piece n runs from the
// first such line at or after its nominal start up to the first such line at or after the
// next nominal start; a piece whose nominal stretch holds no such line is none, so the pieces
// are numbered as they are found. Each end between two pieces is looked for once, window by
// window, by whichever thread needs it first (the one taking the next piece, or the reader of
// the piece it ends); the others wait for it or read up to where it has been looked for. No
// shape of list makes the look go over a byte twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "search/list_source.h"

namespace zeb {

// The nominal cut of a list of size bytes into pieces of piece_size bytes.
struct PieceCut {
  std::uint64_t size = 0;
  std::uint64_t piece_size = 0;
};

// The first line start in window[0, n) that can begin a piece: one after a line feed in
// window[0, seen) whose line is not indented, its blanks looked for up to n (where the file
// ends when n is short of a window). nullopt where there is none before n.
std::optional<std::size_t> first_cut(const char* window, std::size_t n, std::size_t seen);
// The same, one line feed at a time, and sixteen bytes at a time where the machine has SSE2.
std::optional<std::size_t> first_cut_bytes(const char* window, std::size_t n, std::size_t seen);
std::optional<std::size_t> first_cut_sse2(const char* window, std::size_t n, std::size_t seen);

// Where the pieces of a list in fd (left open) begin and end, shared by the threads that
// take and read them. At most in_flight pieces are taken and not yet read through. Only the
// end of the last piece taken is ever open: the thread that takes the next piece looks for it
// ahead of the piece's reader, and the reader looks at the bytes it reads itself where the
// other has not come yet, so that neither waits for the other. What either finds is the same.
class PieceBounds {
 public:
  // The end of a piece that reads on to the end of the file.
  static constexpr std::uint64_t kToTheEnd = ~std::uint64_t{0};

  PieceBounds(int fd, PieceCut cut, std::size_t in_flight);
  int fd() const { return fd_; }
  // The bytes looked at for the ends so far.
  std::uint64_t looked() const;

  // How far a piece may be read: up to end, its end for good where final; where end is the
  // place asked about and not final, nobody has looked on from there (first: nobody has looked
  // for the end at all). error: the look failed.
  struct Limit {
    std::uint64_t end = 0;
    bool final = false;
    int error = 0;
    bool first = false;
  };
  // What a look for the end of piece n found: the end, or no end before clear.
  struct Look {
    std::uint64_t n = 0;
    std::uint64_t clear = 0;
    std::optional<std::uint64_t> end;
    int error = 0;
    std::size_t bytes = 0;
  };

  // One piece after the other, on one thread at a time: the start of the next piece, nullopt
  // when there is none (the end of the file, a read that failed, the stop). scratch holds a
  // window of the file while the end before it is looked for.
  std::optional<std::uint64_t> take_next(StopCheck& stop, std::vector<char>& scratch);
  // How far piece n may be read on from at.
  Limit limit(std::uint64_t n, std::uint64_t at) const;
  // What the reader of the open piece found looking at the bytes it read.
  void found(const Look& look, bool first);

 private:
  // The end of the last piece taken, as far as it has been looked for.
  struct OpenEnd {
    std::uint64_t clear = 0;  // no piece ends before it (from the piece's nominal end on)
    bool first = true;        // nothing looked at yet: a short look finds most ends
    std::optional<std::uint64_t> end;
    int error = 0;
  };

  void open_after(std::uint64_t start);
  // Looks at a window from clear on; the lock is let go meanwhile.
  void look_ahead(std::unique_lock<std::mutex>& hold, std::vector<char>& scratch);
  void record(const Look& look);
  std::uint64_t past_hole(std::uint64_t at) const;

  const int fd_;
  const PieceCut cut_;
  mutable std::mutex lock_;
  std::uint64_t taken_ = 0;
  std::uint64_t bytes_looked_ = 0;
  std::vector<std::uint64_t> starts_;  // of the pieces in flight and the one after, by n
  OpenEnd open_;
};

// The bytes of piece n, which starts at start, read as its end is found.
class PieceSource final : public ListSource {
 public:
  PieceSource(PieceBounds& bounds, std::uint64_t n, std::uint64_t start)
      : bounds_(bounds), n_(n), at_(start) {}
  long read(char* buffer, std::size_t size) override;
  std::string error() const override;
  // Whether the piece read on to the end of the file: it is the list's last.
  bool read_to_the_end() const { return final_ && limit_ == PieceBounds::kToTheEnd; }

 private:
  // Reads from where nobody has looked for the end: hands on the bytes before it.
  long read_looking(char* buffer, std::size_t size, bool first);
  long fail(int error);

  PieceBounds& bounds_;
  const std::uint64_t n_;
  std::uint64_t at_;
  std::uint64_t limit_ = 0;
  bool final_ = false;
  char before_ = 0;  // the byte before at_
  int errno_ = 0;
};

}  // namespace zeb
