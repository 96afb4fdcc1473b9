#include "input/piece_search.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "input/list_feed.h"
#include "search/entry_search.h"
#include "search/ordered_join.h"

namespace zeb {

namespace {

// What a piece left for the join: how it ended, what it read, the area in force at its end
// when it entered one.
struct Piece {
  std::uint64_t n = 0;
  SearchEnd end = SearchEnd::kDone;
  BytesSearched read;
  bool saw_area = false;
  bool area_allowed = true;
  std::optional<Fault> failure;
};

class PieceWork final : public JoinWork {
 public:
  PieceWork(const RunPlan& plan, std::size_t block_size, int fd, PieceCut cut,
            std::string_view name, std::size_t slots)
      : plan_(plan),
        block_size_(block_size),
        bounds_(fd, cut, slots),
        name_(name),
        pieces_(slots),
        scratch_(slots) {}

  // The pieces are the nominal stretches but for those the look ahead has found empty already
  // (the last stays: it ends the list).
  bool take(std::uint64_t, std::size_t slot) override {
    std::uint64_t n = next_;
    while (n + 1 < bounds_.count() && bounds_.known_empty(n)) ++n;
    if (n >= bounds_.count()) return false;
    next_ = n + 1;
    pieces_[slot] = Piece{};
    pieces_[slot].n = n;
    return true;
  }

  void work(std::size_t slot, ResultRecord& record, JoinHalt& halt) override {
    Piece& piece = pieces_[slot];
    EntrySearch search(plan_, record);
    if (piece.n == 0) {
      search.begin_list(name_);
    } else {
      search.begin_piece();
      record.mark_until_area();
    }
    WorkerStop stop(halt);
    const PieceBounds::Start start = bounds_.start(piece.n, slot, stop, scratch_[slot]);
    // An empty piece is searched in no block.
    if (start.at || start.error != 0) {
      PieceSource source(bounds_, piece.n, start);
      piece.end = search_bytes(plan_, block_size_, stop, search, source, piece.read);
      if (piece.end == SearchEnd::kFailed) piece.failure = list_read_failure(name_, source);
    }
    if (stop.stopped()) piece.end = SearchEnd::kEsc;
    if (piece.end == SearchEnd::kDone) {
      // The next piece begins with a line that closes the entry open here.
      if (piece.n + 1 == bounds_.count()) {
        search.finish_list();
      } else {
        search.flush_entry();
      }
    }
    // A stretch without a line that begins a piece may go on far: it is looked over beside
    // the reader of the piece before.
    if (!start.at && start.error == 0 && !stop.stopped())
      bounds_.look_on(piece.n, stop, scratch_[slot]);
    piece.saw_area = record.saw_area();
    piece.area_allowed = search.area_allowed();
  }

  // The entries before the piece's first area heading stand in the area in force at the end
  // of the pieces before; their line numbers follow those pieces' lines.
  ReplayAs item_begins(std::size_t) override {
    return {.drop_marked = !area_allowed_, .line_offset = line_feeds_};
  }

  bool item_ends(std::size_t slot) override {
    const Piece& piece = pieces_[slot];
    done_.bytes += piece.read.bytes;
    line_feeds_ += piece.read.line_feeds;
    if (piece.saw_area) area_allowed_ = piece.area_allowed;
    if (piece.end == SearchEnd::kFailed) {
      done_.end = SearchEnd::kFailed;
      done_.failure = piece.failure;
    }
    return piece.end == SearchEnd::kDone;
  }

  // What was read of the piece being written when the run stopped counts as read.
  void item_cut(std::size_t slot) override { done_.bytes += pieces_[slot].read.bytes; }

  PiecesDone& done() { return done_; }

 private:
  const RunPlan& plan_;
  const std::size_t block_size_;
  PieceBounds bounds_;
  const std::string name_;
  std::vector<Piece> pieces_;
  std::uint64_t next_ = 0;  // the nominal stretch taken next
  // Where each slot's worker looks for its piece's start.
  std::vector<std::vector<char>> scratch_;
  // What the pieces written so far leave for the next.
  bool area_allowed_ = true;
  std::uint64_t line_feeds_ = 0;
  PiecesDone done_;
};

// Two pieces in work for each thread.
OrderedJoin::Options join_options(unsigned threads, const EntryForm* form,
                                  const ThreadStart& start = {}) {
  OrderedJoin::Options options =
      OrderedJoin::Options::sharing(threads, std::size_t{2} * threads, form);
  options.start = start;
  return options;
}

}  // namespace

std::optional<PieceCut> piece_cut(int fd, unsigned threads, const PieceSizes& sizes) {
  struct stat st;
  if (threads < 2 || fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (size < sizes.from || sizes.piece == 0) return std::nullopt;
  // What a piece finds is held ahead within its share: on more cores the pieces are smaller,
  // so that the results of one seldom fill its share (a worker then waits).
  constexpr std::uint64_t kSmallest = std::uint64_t{128} << 10;
  const std::uint64_t fits = join_options(threads, nullptr).cap / 2;
  return PieceCut{size, std::min(sizes.piece, std::max(fits, kSmallest))};
}

PiecesDone search_pieces(const RunPlan& plan, std::size_t block_size, unsigned threads, int fd,
                         PieceCut cut, std::string_view name, SearchSink& to,
                         const std::function<std::optional<SearchEnd>()>& stop,
                         const EntryForm* form, const ThreadStart& start) {
  OrderedJoin join(join_options(threads, form, start));
  PieceWork work(plan, block_size, fd, cut, name, join.slots());
  std::optional<SearchEnd> stopped_by;
  const long found = join.run(work, to, [&] {
    stopped_by = stop();
    return stopped_by.has_value();
  });
  PiecesDone& done = work.done();
  done.found = found;
  if (join.stopped()) done.end = *stopped_by;
  done.thrown = join.failure();
  return done;
}

}  // namespace zeb
