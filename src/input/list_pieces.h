// A large plain list cut in pieces that are searched each on its own. A piece begins at a
// line that is not indented: such a line ends any entry open before it, so all that goes on
// from the piece before is the area in force and the count of lines. Each piece is read
// with pread, from the first such line at or after its nominal start up to the first such
// line at or after the next piece's start; the last piece reads on to the end of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "search/list_source.h"

namespace zeb {

// The nominal cut of a list of size bytes into pieces of piece_size bytes.
struct PieceCut {
  std::uint64_t size = 0;
  std::uint64_t piece_size = 0;
  std::uint64_t count() const { return piece_size == 0 ? 1 : (size + piece_size - 1) / piece_size; }
};

// The start of the first line at or after offset (offset 0 starts the list) that is not
// indented, or size when there is none before the end of the file; nullopt when the file
// could not be read (errno then says why).
std::optional<std::uint64_t> line_cut(int fd, std::uint64_t offset);

// The bytes of piece n of a list in fd (left open): its ends are found at its first read.
class PieceSource final : public ListSource {
 public:
  PieceSource(int fd, PieceCut cut, std::uint64_t n) : fd_(fd), cut_(cut), n_(n) {}
  long read(char* buffer, std::size_t size) override;
  std::string error() const override;

 private:
  bool find_ends();

  int fd_;
  PieceCut cut_;
  std::uint64_t n_;
  bool found_ = false;
  std::uint64_t at_ = 0;
  std::uint64_t end_ = 0;  // the last piece: none, the file's end
  int errno_ = 0;
};

}  // namespace zeb
