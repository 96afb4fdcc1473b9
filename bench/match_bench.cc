// Finding terms: in one line, in a whole block, in an entry, and the block scan that picks
// the entries to assemble.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "base/run_plan.h"
#include "base/translation.h"
#include "bench_data.h"
#include "console/console.h"
#include "output/channel.h"
#include "output/result_sink.h"
#include "search/entry_search.h"
#include "search/list_scanner.h"
#include "search/matcher.h"
#include "search/packed_scan.h"
#include "search/term_scan.h"

namespace zeb {
namespace {

// A search whose results go to /dev/null.
struct NullRun {
  NullRun() : fd(::open("/dev/null", O_WRONLY)), out(fd, LineEnds::kCrLf, Display::kBytes) {}
  ~NullRun() {
    out.flush();
    ::close(fd);
  }
  int fd;
  Channel out;
  NullConsole console;
  RunPlan plan;
  TranslationTable translation;
};

void BM_ContainsFolded(benchmark::State& state) {
  const std::string line =
      "TELIX322.ZIP  345678 03-12-95 [04] Terminalprogramm mit Zmodem und ZyXEL Unterst\x81tzung\n";
  for (auto _ : state) {
    benchmark::DoNotOptimize(contains_folded(line, "windows"));
    benchmark::DoNotOptimize(contains_folded(line, "zyxel"));
  }
}
BENCHMARK(BM_ContainsFolded);

// arg 0: a term that is not in the list; 1: a term in every few lines.
void BM_TermScanBlock(benchmark::State& state) {
  const std::string list = bench::sample_list(1 << 20);
  const TermScan term(state.range(0) == 0 ? "crosspgl" : "windows", true);
  for (auto _ : state) {
    std::size_t hits = 0;
    const char* end = list.data() + list.size();
    for (const char* p = term.find(list.data(), end); p != nullptr; p = term.find(p + 1, end))
      ++hits;
    benchmark::DoNotOptimize(hits);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * list.size()));
}
BENCHMARK(BM_TermScanBlock)->Arg(0)->Arg(1);

// Five terms in one packed pass (arg 1) or each on its own (arg 0), hits counted.
void BM_FiveTermsBlock(benchmark::State& state) {
  const std::string list = bench::sample_list(1 << 20);
  const char* names[] = {"4dos", "windows", "modem", "zyxel", "desqview"};
  PackedScan packed;
  std::vector<TermScan> single;
  for (const char* name : names) {
    packed.add(name, true);
    single.emplace_back(name, true);
  }
  const char* end = list.data() + list.size();
  for (auto _ : state) {
    std::size_t hits = 0;
    if (state.range(0) == 1) {
      for (const char* p = packed.find(list.data(), end); p != nullptr; p = packed.find(p + 1, end))
        ++hits;
    } else {
      for (const auto& term : single)
        for (const char* p = term.find(list.data(), end); p != nullptr; p = term.find(p + 1, end))
          ++hits;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * list.size()));
}
BENCHMARK(BM_FiveTermsBlock)->Arg(0)->Arg(1);

void BM_MatchEntry(benchmark::State& state) {
  RunPlan s;
  s.such.add("zyxel");
  s.such.add("windows");
  s.include.add("zmodem");
  s.exclude.add("beta");
  const std::string lines[] = {
      "TELIX322.ZIP  345678 03-12-95 [04] Terminalprogramm mit Zmodem\n",
      "                               und ZyXEL Unterst\x81tzung, deutsche Version\n",
      "                               Shareware, mit Anleitung\n"};
  const EntryMatcher matcher(s);
  auto entry = std::make_unique<EntryBuffer>();
  for (auto _ : state) {
    entry->clear();
    for (const auto& line : lines) entry->add(line);
    benchmark::DoNotOptimize(matcher.match(*entry));
  }
}
BENCHMARK(BM_MatchEntry);

// The whole search of a 4 MB block in memory; arg 0: a rare term, 1: two common ones, 2: two
// terms found in most entries, made ASCII on the way out.
void BM_ScanBlock(benchmark::State& state) {
  const std::string list = bench::sample_list(4 << 20);
  std::string block;
  for (auto _ : state) {
    state.PauseTiming();
    block = list;  // the scan turns CRs into line ends in place
    auto run = std::make_unique<NullRun>();
    RunPlan& s = run->plan;
    if (state.range(0) == 0) {
      s.such.add("crosspgl");
    } else if (state.range(0) == 1) {
      s.such.add("zyxel");
      s.such.add("windows");
    } else {
      s.such.add("dos");
      s.such.add("windows");
      s.translate_nonascii = true;
      run->translation.build_default_table();
    }
    ResultSink sink(s, run->translation, run->out, nullptr, run->console);
    EntrySearch search(s, sink);
    ListScanner scanner(s, search);
    search.begin_list("bench.lst");
    state.ResumeTiming();
    scanner.scan(block.data(), block.data() + block.size(), true);
    search.finish_list();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * list.size()));
}
BENCHMARK(BM_ScanBlock)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zeb
