// A large plain list cut in pieces that are searched each on its own. A piece begins at a
// line that is not indented: such a line ends any entry open before it, so all that goes on
// from the piece before is the area in force and the count of lines. Piece n runs from the
// first such line in its nominal stretch of piece_size bytes up to the first such line at or
// after the next stretch; a stretch without such a line makes its piece empty. Each piece's
// worker looks for its start in its own stretch only, so the pieces are found side by side;
// the reader of a piece takes its end from the starts of the pieces after it where they are
// known, and looks at the bytes it reads itself where not. A worker whose stretch holds no
// line that begins a piece looks on ahead while nobody else does, so that a long stretch of
// indented lines (or a file without line feeds) is looked over once, beside its reader.
#pragma once

#include <atomic>
#include <condition_variable>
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
// take and read them. At most in_flight pieces are in work at once, one after the other.
class PieceBounds {
 public:
  // The end of a piece that reads on to the end of the file.
  static constexpr std::uint64_t kToTheEnd = ~std::uint64_t{0};

  PieceBounds(int fd, PieceCut cut, std::size_t in_flight);
  int fd() const { return fd_; }
  std::uint64_t count() const;
  // The bytes looked at for the starts and ends so far.
  std::uint64_t looked() const;

  // Where piece n begins: nullopt where its stretch holds no line that can begin a piece (the
  // piece is empty), or its look failed (error: errno) or was given up for the stop.
  struct Start {
    std::optional<std::uint64_t> at;
    int error = 0;
  };
  // slot: where piece n is in work (below in_flight), its own until the piece is done with.
  Start start(std::uint64_t n, std::size_t slot, StopCheck& stop, std::vector<char>& scratch);
  // After piece n was found empty: looks on for the next line that can begin a piece while no
  // other thread looks ahead, so that the reader of the piece before finds its end looked for.
  void look_on(std::uint64_t n, StopCheck& stop, std::vector<char>& scratch);
  // Whether the look ahead has passed over piece n's whole stretch: the piece is empty.
  bool known_empty(std::uint64_t n) const;

  // How far piece n may be read on from at: up to end, its end for good where final; where
  // end is at and not final, nobody has looked on from there (first: not from its nominal end
  // either).
  struct Limit {
    std::uint64_t end = 0;
    bool final = false;
    bool first = false;
  };
  Limit limit(std::uint64_t n, std::uint64_t at) const;

  // What one look of a window from clear on found.
  struct Look {
    std::optional<std::uint64_t> cut;
    std::uint64_t clear = 0;  // no cut before it
    bool at_end = false;      // the file ends in the window
    int error = 0;
  };

  // What the reader of a piece found looking on from clear itself.
  void reader_looked(std::uint64_t clear, const Look& seen);

 private:
  // What piece n's worker found of its start: set by the worker alone, read by the readers
  // of the pieces before without a lock (n is set last, at first).
  enum class Is { kLooking, kEmpty, kAt };
  struct Found {
    std::atomic<std::uint64_t> n{~std::uint64_t{0}};
    std::atomic<Is> is{Is::kLooking};
    std::atomic<std::uint64_t> at{0};
  };
  // Bytes without a line that begins a piece, from from to to; the line at to begins one where
  // cut (to kToTheEnd: to the end of the file).
  struct Stretch {
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    bool cut = false;
    bool looking = false;
  };
  Look look(std::uint64_t clear, std::size_t seen, std::vector<char>& scratch);
  // What the look ahead knows from clear on: false where nothing; else a final end in limit,
  // or clear moved on to where it has come.
  bool ahead_from(std::uint64_t& clear, Limit& limit) const;
  void extend_ahead(std::uint64_t clear, const Look& seen);
  std::uint64_t stretch_start(std::uint64_t n) const { return n * cut_.piece_size; }

  const int fd_;
  const PieceCut cut_;
  std::atomic<std::uint64_t> bytes_looked_{0};
  std::vector<Found> found_;  // of the pieces in flight, by slot
  // The look ahead, once there is one.
  mutable std::mutex lock_;
  std::atomic<bool> ahead_used_{false};
  std::condition_variable ahead_moved_;
  Stretch ahead_;
};

// The bytes of piece n, which starts at start, read as its end is found.
class PieceSource final : public ListSource {
 public:
  // An empty piece reads nothing; one whose start could not be looked for fails.
  PieceSource(PieceBounds& bounds, std::uint64_t n, const PieceBounds::Start& start)
      : bounds_(bounds), n_(n), at_(start.at.value_or(0)), final_(!start.at), errno_(start.error) {}
  long read(char* buffer, std::size_t size) override;
  std::string error() const override;

 private:
  // Reads from where nobody has looked for the end: hands on the bytes before it.
  long read_looking(char* buffer, std::size_t size, bool first);
  long fail(int error);

  PieceBounds& bounds_;
  const std::uint64_t n_;
  std::uint64_t at_;
  std::uint64_t limit_ = 0;
  bool final_;
  char before_ = 0;  // the byte before at_
  int errno_;
};

}  // namespace zeb
