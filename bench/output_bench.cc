// Writing found entries: the text-mode channel alone and the result sink with the run header.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "base/run_plan.h"
#include "base/translation.h"
#include "console/console.h"
#include "output/channel.h"
#include "output/result_sink.h"
#include "search/entry_buffer.h"

namespace zeb {
namespace {

const std::string kLines[] = {
    "TELIX322.ZIP  345678 03-12-95 [04] Terminalprogramm mit Zmodem\n",
    "                               und ZyXEL Unterst\x81tzung, deutsche Version\n",
    "                               Shareware, mit Anleitung\n"};

std::size_t entry_bytes() {
  std::size_t n = 0;
  for (const auto& line : kLines) n += line.size();
  return n;
}

// Each line as the result sink hands it over: whole, with its line end.
void BM_ChannelTextMode(benchmark::State& state) {
  int fd = ::open("/dev/null", O_WRONLY);
  Channel out(fd, LineEnds::kCrLf, Display::kBytes);
  for (auto _ : state) {
    for (const auto& line : kLines) {
      out.write_result(line);
    }
  }
  out.flush();
  ::close(fd);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * entry_bytes()));
}
BENCHMARK(BM_ChannelTextMode);

// arg 1: translate_nonascii on (translated on the way out); arg 2: translate_umlaute too
// (translated in the entry first).
void BM_WriteEntry(benchmark::State& state) {
  int fd = ::open("/dev/null", O_WRONLY);
  {
    Channel out(fd, LineEnds::kCrLf, Display::kBytes);
    NullConsole console;
    auto plan = std::make_unique<RunPlan>();
    TranslationTable translation;
    translation.build_default_table();
    plan->translate_nonascii = state.range(0) >= 1;
    plan->translate_umlaute = state.range(0) == 2;
    ResultSink sink(*plan, translation, out, nullptr, console);
    auto entry = std::make_unique<EntryBuffer>();
    sink.list_begins("bench.lst");
    for (auto _ : state) {
      for (const auto& line : kLines) entry->add(line);
      sink.entry_found(*entry);
      entry->clear();
    }
    out.flush();
  }
  ::close(fd);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * entry_bytes()));
}
BENCHMARK(BM_WriteEntry)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
}  // namespace zeb
