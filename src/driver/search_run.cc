#include "driver/search_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>

#include "config/config_reader.h"
#include "config/config_writer.h"
#include "console/signals.h"
#include "driver/command_line.h"
#include "driver/list_guard.h"
#include "driver/long_options.h"
#include "driver/program.h"
#include "driver/run_plan.h"
#include "driver/run_stop.h"
#include "driver/usage.h"
#include "input/collection_search.h"
#include "input/list_feed.h"
#include "input/list_opener.h"
#include "input/piece_search.h"
#include "mask/config_failure.h"
#include "mask/mask.h"
#include "output/entry_output.h"
#include "output/json_lines.h"
#include "output/list_tally.h"
#include "output/result_sink.h"
#include "search/entry_search.h"
#include "search/list_search.h"
#include "search/ordered_join.h"

namespace zeb {

namespace {

constexpr std::string_view kAbortText = "Bis zum Abbruch der Suche gefundene Files: @#";

// Closes a descriptor when it goes out of scope.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

void start_cycle(Program& p, const std::string& argv0) {
  Settings& s = p.settings;
  s.filenamesuche = false;
  s.nolines = false;
  s.editor.assign("edit");
  s.mask_file.clear();
  s.program_path.assign_cut(argv0);
}

// What stops a search where it is, looked at once a block: file is the output file's channel,
// or nullptr. After a termination signal the process ends by it once the results are written.
std::optional<SearchEnd> stop_asked(Program& p, RunStop& stop, const Channel* file) {
  // A closed pipe takes the rest of the results quietly; searching on would be for nobody.
  if (p.out.reader_gone() || (file != nullptr && file->reader_gone()))
    return SearchEnd::kReaderGone;
  if (pending_signal() != 0) return SearchEnd::kSignal;
  // Esc, asked also by the unpacking while a block is filled.
  if (stop.should_stop()) return SearchEnd::kEsc;
  return std::nullopt;
}

// What a search on the main thread asks once a block: Esc, a signal, a reader gone.
struct MainStop {
  Program& p;
  RunStop& stop;
  const Channel* file;
  std::optional<SearchEnd> asked() { return stop_asked(p, stop, file); }
  // A read that gave up waiting, for a signal.
  bool signalled() const { return pending_signal() != 0; }
  // A read given up for the stop is no fault of the list.
  bool stopped() const { return stop.stopped(); }
  bool waited_out() const { return stop.waited_out(); }
};

// The console as the run found it: cursor shown, grey on black, everything sent.
void reset_console(Console& console) {
  console.con_cursor(CursorShape::kUnderline);
  console.con_set_background(kBlack);
  console.con_set_color(kGrey);
  console.con_flush();
}

// E1-E5: the end of a search that was not ended by an open error. A search stopped on the
// way ends with the abort text in place of the end text.
int end_search(Program& p, const RunPlan& plan, ResultSink& sink, long found_count, bool stopped) {
  if (plan.echo_areas && !plan.allareanameoutput) p.console.con_printf("\r\n");
  if (sink.results_started())
    sink.write_run_summary(found_count, stopped ? kAbortText : plan.etext.view());
  reset_console(p.console);
  if (plan.force_errorlevel_0) return 0;
  return found_count > 255 ? 255 : static_cast<int>(found_count);
}

// Results that never reached their file or standard output must not look like success.
int check_written(Program& p, Channel* file, std::string_view file_name, int status) {
  if (file != nullptr && !file->flush()) {
    p.report.concerning("Ausgabedatei: ", file_name, "\n",
                        "Fehler beim Schreiben der Ausgabedatei!\n");
    p.out.flush();
    return 1;
  }
  if (!p.out.flush()) {
    p.err.write_text("zeb: Fehler beim Schreiben der Standardausgabe.\n");
    return 1;
  }
  // Results that went unread are no success, whatever -@ says; the closed pipe is no fault
  // to report.
  if (p.out.reader_gone() || (file != nullptr && file->reader_gone())) return 1;
  return status;
}

// The end of a run in which a stage ended the process: the status is the stage's.
int end_process(Program& p, int status) {
  reset_console(p.console);
  return check_written(p, nullptr, {}, status);
}

// The end of a run that stopped before the search: as a search that found nothing ends.
int end_without_search(Program& p) {
  const Settings& s = p.settings;
  if (s.areacontrol && !s.allareanameoutput) p.console.con_printf("\r\n");
  reset_console(p.console);
  return check_written(p, nullptr, {}, 0);
}

// The lists and directories passed over on the way to the list reached, each in one line on
// standard error, in their place; reached is handed on.
bool report_passed_over(Program& p, const ListFeed& lists, bool reached) {
  for (const Fault& fault : lists.passed_over()) report_in_one_line(p.err, fault);
  return reached;
}

// Accepted in the mask with a file name after "-!": the settings are saved, not searched.
void save_settings(Program& p) {
  std::string path;
  if (!write_config(p.settings, p.args, p.run.process_args, save_directory(p.places), path))
    show_config_failure(p.console, p.report, path);
}

// Searches the lists one after the other. A list of a directory that cannot be read on is
// reported, and the next one searched.
SearchEnd search_lists(Program& p, const RunPlan& plan, RunStop& stop, EntrySearch& search,
                       ListFeed& lists, const Channel* file, std::uint64_t& bytes_read) {
  MainStop halt{p, stop, file};
  do {
    const SearchEnd end = search_list(plan, p.run.read_block_size, halt, search, lists.source(),
                                      lists.name(), bytes_read);
    if (stopped(end) || !lists.collection()) return end;
    if (end == SearchEnd::kFailed) report_in_one_line(p.err, lists.read_failure());
    // Also between two lists: each may be a single block, never asked within.
    if (const auto end = stop_asked(p, stop, file)) return *end;
  } while (report_passed_over(p, lists, lists.next()));
  return SearchEnd::kDone;
}

// Searches the lists of a directory on several threads (workers), each list's results written
// in its turn, the faults on the way in their place as search_lists writes them. found is the
// count of the entries written, also when what a thread threw is thrown again here.
SearchEnd search_on_cores(Program& p, const RunPlan& plan, RunStop& stop, ListFeed& lists,
                          SearchSink& results, const EntryForm* form, const Channel* file,
                          unsigned workers, long& found, std::uint64_t& bytes_read) {
  // A list's thread waits for the lists before it to be written once its share is full.
  OrderedJoin::Options options =
      OrderedJoin::Options::sharing(workers, 4 * std::size_t{workers}, form);
  options.start = p.run.start_thread;
  OrderedJoin join(options);
  CollectionSearch work(plan, p.run.read_block_size, lists, join.slots(),
                        [&p](const Fault& fault) { report_in_one_line(p.err, fault); });
  std::optional<SearchEnd> end;
  found = join.run(work, results, [&] {
    end = stop_asked(p, stop, file);
    return end.has_value();
  });
  bytes_read = work.bytes_read();
  if (join.failure()) std::rethrow_exception(join.failure());
  return end.value_or(SearchEnd::kDone);
}

// The files a directory of lists never gives as a list: the file behind standard output and
// the output file (known here when it is there already).
std::vector<FileIdentity> output_files(const RunPlan& s) {
  std::vector<FileIdentity> files;
  struct stat st;
  if (::fstat(STDOUT_FILENO, &st) == 0 && S_ISREG(st.st_mode))
    files.push_back({st.st_dev, st.st_ino});
  if (s.output_to_file && ::stat(std::string(s.foundfile.view()).c_str(), &st) == 0)
    files.push_back({st.st_dev, st.st_ino});
  return files;
}

// --stats: the figures of the run in one line.
std::string stats_line(long found, const ListTally& tally, std::uint64_t bytes, double seconds) {
  char time[32];
  std::snprintf(time, sizeof time, "%.3f", seconds);
  return std::to_string(found) + " Files gefunden, " + std::to_string(tally.lists()) +
         " Listen durchsucht, " + std::to_string(tally.lists_with_hits()) + " mit Funden, " +
         std::to_string(bytes) + " Bytes gelesen, " + time + " Sekunden\n";
}

int search(Program& p, const RunPlan& plan) {
  const auto started = std::chrono::steady_clock::now();
  const RunPlan& s = plan;
  if (standard_output_is_list(p, s.list.view())) return 1;
  // From here Ctrl+C, SIGTERM and SIGHUP stop the search as Esc does.
  p.console.hold_signals();
  // Also the one wait for a list that keeps silent: for its bytes, Esc and the signals.
  RunStop stop(p.console);
  // On several threads the lists of a directory are dealt to them.
  const unsigned threads = plan.options.threads != 0 ? plan.options.threads : usable_cores();
  ListFeed lists(output_files(s), stop, threads > 1, std::nullopt, p.run.start_thread);
  // A run that ends before its search still ends its JSON Lines with the summary.
  auto refused = [&] {
    if (plan.options.form == ResultForm::kJson) write_json_summary(p.out, 0, 0, 0, false);
    return 1;
  };
  if (!report_passed_over(p, lists, lists.open(s.list.view(), &stop))) {
    p.report.write(
        Fault{Fault::What::kListUnopened, std::string(s.list.view()), fault_text(lists.fault())});
    return refused();
  }
  Descriptor output;
  std::unique_ptr<Channel> file;
  if (s.output_to_file) {
    // Emptied only once it is known not to be the list.
    int flags = O_RDWR | O_CREAT | O_CLOEXEC | (s.append_foundfile ? O_APPEND : 0);
    output.fd = ::open(std::string(s.foundfile.view()).c_str(), flags, 0666);
    if (output.fd >= 0 && output_file_is_list(p, s.list.view(), s.foundfile.view(), output.fd))
      return refused();
    if (output.fd < 0) {
      p.report.concerning("Ausgabedatei: ", s.foundfile.view(), "\n",
                          "Fehler beim \x94"
                          "ffnen der Ausgabedatei!\n");
      return refused();
    }
    file = std::make_unique<Channel>(output.fd, LineEnds::kCrLf, Display::kBytes);
    // And only as its first results go out: a run that fails before keeps what it held.
    if (!s.append_foundfile) file->empty_before_writing();
    if (plan.options.utf8) file->write_utf8();
    if (const auto made = identity_of(output.fd)) lists.exclude(*made);
  }
  ResultSink sink(plan, p.translation, p.out, file.get(), p.console);
  const std::string colour = match_colour(plan.options.color, p.out.terminal(), std::getenv("TERM"),
                                          std::getenv("NO_COLOR"), std::getenv("GREP_COLORS"));
  if (!colour.empty()) sink.colour_matches(colour);
  JsonLines json(sink, p.out, plan, p.translation);
  SearchSink& results = plan.options.form == ResultForm::kJson ? static_cast<SearchSink&>(json)
                                                               : static_cast<SearchSink&>(sink);
  ListTally tally(results, p.out, plan.options);
  EntrySearch entries(plan, tally);
  std::uint64_t bytes_read = 0;
  long found = 0;
  std::optional<Fault> failure;
  SearchEnd end = SearchEnd::kDone;
  // On several threads the entries are made ahead where the writer lets them.
  const EntryForm* form = sink.form_ahead();
  const bool on_cores = threads > 1 && lists.collection();
  const auto cut = on_cores ? std::nullopt : piece_cut(lists.plain_file(), threads, p.run.pieces);
  // What a run throws (memory ran out, a failure of the system) ends it as Esc does, with what
  // was written counted, and is reported after it.
  std::exception_ptr thrown;
  try {
    if (on_cores) {
      end = search_on_cores(p, plan, stop, lists, tally, form, file.get(), threads, found,
                            bytes_read);
    } else if (cut) {
      PiecesDone done = search_pieces(
          plan, p.run.read_block_size, threads, lists.plain_file(), *cut, lists.name(), tally,
          [&] { return stop_asked(p, stop, file.get()); }, form, p.run.start_thread);
      end = done.end;
      found = done.found;
      bytes_read = done.bytes;
      failure = std::move(done.failure);
      if (done.thrown) std::rethrow_exception(done.thrown);
    } else {
      end = search_lists(p, plan, stop, entries, lists, file.get(), bytes_read);
      found = entries.found();
      if (end == SearchEnd::kFailed) failure = lists.read_failure();
    }
  } catch (...) {
    thrown = std::current_exception();
    if (!on_cores && !cut) found = entries.found();
  }
  tally.run_ends();
  // A signal that came after the last block still ends the process: the run says it stopped.
  const bool stopped_on_way = stopped(end) || thrown != nullptr || pending_signal() != 0;
  if (plan.options.form == ResultForm::kJson)
    json.run_ends(found, tally.lists(), tally.lists_with_hits(),
                  !stopped_on_way && end != SearchEnd::kFailed);
  int status = end_search(p, plan, sink, found, stopped_on_way);
  if (end == SearchEnd::kFailed) {
    p.report.write(*failure);
    status = 1;
  }
  if (thrown != nullptr) {
    p.report.write(fault_of(thrown));
    status = 1;
  } else if (file != nullptr) {
    // A run that found nothing empties its file all the same.
    file->empty_unwritten();
  }
  status = check_written(p, file.get(), s.foundfile.view(), status);
  if (plan.options.stats) {
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - started;
    p.err.write_text(stats_line(found, tally, bytes_read, taken.count()));
  }
  return status;
}

// The search of a run, made and then only read: its plan.
int search(Program& p) {
  if (p.settings.translate_nonascii) fill_translation_table(p.translation, p.places);
  // Off the stack: the plan holds whole lists of terms.
  const auto plan = std::make_unique<RunPlan>();
  if (!make_run_plan(p.settings, p.args, p.options, *plan)) {
    p.report.concerning("Fileliste: |", p.settings.fileliste[0].view(), "|\n",
                        "Parameter zu lang (max. 158 Zeichen)!\n");
    return 1;
  }
  return search(p, *plan);
}

// The usage, on the console or as text on standard error; with --help the long options
// follow it.
int usage(Program& p, bool long_options) {
  if (show_usage(p.console, p.err, long_options ? long_options_help() : "") == UsageEnd::kLeft)
    return end_process(p, 0);
  return end_without_search(p);
}

// A long option that cannot be used ends the process before anything else is done.
int refuse_long_option(Program& p, const TakenArguments& taken) {
  ErrorReport report(p.err, p.settings);
  report.title_line();
  report.text("Parameter: |");
  report.name(taken.refused);
  report.text("|\n");
  report.text(long_fault_text(taken));
  return end_process(p, 1);
}

// The cycles of a run, from the arguments to the exit status.
int run_cycles(Program& program, const std::string& argv0,
               const std::vector<std::string>& process_arguments) {
  const unsigned cores = usable_cores();
  const TakenArguments taken = take_long_options(process_arguments, cores);
  switch (taken.ask) {
    case LongAsk::kRefused:
      return refuse_long_option(program, taken);
    case LongAsk::kHelp:
      return usage(program, true);
    case LongAsk::kVersion:
      // The process writes it before the channels are made (main); this is for a run in
      // process.
      program.out.write_text(std::string(kShortName) + " " + std::string(kVersion) + "\n");
      return end_process(program, 0);
    case LongAsk::kRun:
      break;
  }
  program.options = taken.options;
  if (program.options.utf8) program.out.write_utf8();
  if (program.options.reports_to_stderr()) program.report.send_to(program.err);
  const std::vector<std::string>& arguments = taken.rest;
  while (true) {
    start_cycle(program, argv0);
    switch (parse_command_line(program, arguments)) {
      case Next::kRefused:
        return end_process(program, 1);
      case Next::kNoConfig:
        return end_without_search(program);
      case Next::kUsage:
        return usage(program, false);
      case Next::kMask: {
        MaskContext mask{program.settings, program.args, program.translation, program.console};
        const MaskEnd end = run_mask(mask, program.err);
        if (end == MaskEnd::kQuit) return end_process(program, 0);
        if (end == MaskEnd::kSearch && !program.settings.mask_file.empty()) {
          save_settings(program);
          return end_process(program, 0);
        }
        expand_area_lines(program.settings);
        break;
      }
      case Next::kSearch:
        break;
    }
    // A config file chosen or edited in the mask is read in a new cycle.
    if (program.settings.reload_config) continue;
    return search(program);
  }
}

// A run that something threw out of: the report, and the end every run has. The output file
// (closed on the way) holds what was written to it.
int end_thrown(Program& p, std::exception_ptr thrown) {
  p.report.write(fault_of(thrown));
  return end_process(p, 1);
}

}  // namespace

int run_program(Program& program, const std::string& argv0,
                const std::vector<std::string>& process_arguments) {
  try {
    return run_cycles(program, argv0, process_arguments);
  } catch (...) {
    return end_thrown(program, std::current_exception());
  }
}

int run_zeb(const std::string& argv0, const std::vector<std::string>& arguments,
            const FilePlaces& places, Channel& out, Channel& err, Console& console) {
  int status = 1;
  try {
    auto program = std::make_unique<Program>(out, err, console, places);
    status = run_program(*program, argv0, arguments);
  } catch (...) {
    // The program could not be made (run_program throws nothing): the report on its own.
    const Settings settings;
    ErrorReport(out, settings).write(fault_of(std::current_exception()));
  }
  out.flush();
  err.flush();
  return status;
}

}  // namespace zeb
