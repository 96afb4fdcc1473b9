// Cutting a block into lines, classifying them, and assembling entries line by line.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_data.h"
#include "search/entry_buffer.h"
#include "search/line_reader.h"

namespace zeb {
namespace {

// Times two steps of reading a list separately: cutting raw text into pieces, and telling head
// lines from the rest. Both work on generated text, and the break map must be filled for a block
// before pieces are cut from it. The lines for the second benchmark are cut here beforehand and
// stored as strings of their own, because the block ends with this function.
std::vector<std::string> sample_lines() {
  std::string list = bench::sample_list(1 << 20);
  std::vector<std::string> lines;
  char* p = list.data();
  BreakMap breaks;
  breaks.map(list.data(), list.data() + list.size());
  Piece piece;
  while (cut_piece(p, list.data() + list.size(), true, piece, breaks)) {
    lines.emplace_back(piece_line(piece));
    p += piece.raw_size;
  }
  return lines;
}

void BM_CutPieces(benchmark::State& state) {
  std::string list = bench::sample_list(4 << 20);
  BreakMap breaks;
  for (auto _ : state) {
    char* p = list.data();
    // Mapping the breaks stays inside the timed loop, so the reported rate covers it as well as
    // the cutting.
    breaks.map(list.data(), list.data() + list.size());
    Piece piece;
    std::size_t lines = 0;
    while (cut_piece(p, list.data() + list.size(), true, piece, breaks)) {
      p += piece.raw_size;
      ++lines;
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * list.size()));
}
BENCHMARK(BM_CutPieces);

void BM_ClassifyLines(benchmark::State& state) {
  const std::vector<std::string> lines = sample_lines();
  for (auto _ : state) {
    int heads = 0;
    for (const auto& line : lines) heads += classify_line(line, true) == LineKind::kHead;
    benchmark::DoNotOptimize(heads);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
}
BENCHMARK(BM_ClassifyLines);

}  // namespace
}  // namespace zeb
