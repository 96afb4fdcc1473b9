/*
 * Separates the arguments beginning with "--" from the rest, turns them into settings and supplies
 * the German texts for refusals and help. take_long_options looks for a help or version request
 * first, then hands the long options in order to apply, which finds the row in kRows and calls its
 * setter. The setters write into one LongOptions, so a later --color or --threads replaces an
 * earlier one, while two different result forms are refused. The first fault is kept with the
 * argument that caused it, and long_fault_text words the message from both.
 */
#include "driver/long_options.h"

#include <sched.h>

#include <charconv>
#include <optional>

namespace zeb {

namespace {

// What follows the option's name: nothing, or "=value" where the row takes one.
enum class Takes { kNothing, kValue, kOptionalValue };

// The takes field is checked before the setter is called, so the setter of a kNothing row can
// ignore its value.
struct Row {
  std::string_view name;
  Takes takes;
  // Sets the option from its value; false when the value is bad.
  bool (*apply)(LongOptions& options, std::string_view value, unsigned cores);
};

// Overwrites an earlier form without complaint; take_long_options finds the conflict between two
// forms.
bool set_form(LongOptions& o, ResultForm form) {
  o.form = form;
  return true;
}

bool set_color(LongOptions& o, std::string_view value) {
  if (value == "auto") {
    o.color = ColorWhen::kAuto;
  } else if (value == "always") {
    o.color = ColorWhen::kAlways;
  } else if (value == "never") {
    o.color = ColorWhen::kNever;
  } else {
    return false;
  }
  return true;
}

// More threads than usable cores search on every usable core: a script made on a large machine
// runs on a small one.
bool set_threads(LongOptions& o, std::string_view value, unsigned cores) {
  unsigned n = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
  // A number must fill the whole value: "12x" stops at the x, and "-1" is not read at all for an
  // unsigned type. An empty value also ends where it starts, hence its own test.
  if (end != value.data() + value.size() || value.empty() || value[0] == '+') return false;
  // A number too large for unsigned leaves n at 0 although its digits were all read. It counts as
  // more than enough: with 8 cores, 99999999999 gives 8 threads.
  if (error == std::errc::result_out_of_range) n = cores;
  if ((error != std::errc() && error != std::errc::result_out_of_range) || n < 1) return false;
  // With 8 cores, 4 stays 4 and 16 becomes 8.
  o.threads = n < cores ? n : cores;
  return true;
}

// --help and --version are looked for before the table.
constexpr Row kRows[] = {
    {"utf8", Takes::kNothing,
     [](LongOptions& o, std::string_view, unsigned) { return o.utf8 = true; }},
    {"color", Takes::kOptionalValue,
     [](LongOptions& o, std::string_view v, unsigned) { return set_color(o, v); }},
    {"json", Takes::kNothing,
     [](LongOptions& o, std::string_view, unsigned) { return set_form(o, ResultForm::kJson); }},
    {"count", Takes::kNothing,
     [](LongOptions& o, std::string_view, unsigned) { return set_form(o, ResultForm::kCount); }},
    {"files-with-matches", Takes::kNothing,
     [](LongOptions& o, std::string_view, unsigned) {
       return set_form(o, ResultForm::kFilesWithMatches);
     }},
    {"null", Takes::kNothing,
     [](LongOptions& o, std::string_view, unsigned) { return o.null_ends = true; }},
    {"stats", Takes::kNothing,
     [](LongOptions& o, std::string_view, unsigned) { return o.stats = true; }},
    {"threads", Takes::kValue, set_threads},
};

// Applies one long option (the argument without its "--"); the fault it has, if any.
LongFault apply(LongOptions& options, std::string_view option, unsigned cores) {
  const std::size_t equals = option.find('=');
  // Without '=' equals is npos and the name is the whole option; "threads=4" gives "threads".
  const std::string_view name = option.substr(0, equals);
  for (const Row& row : kRows) {
    if (row.name != name) continue;
    if (equals == std::string_view::npos) {
      if (row.takes == Takes::kValue) return LongFault::kBadValue;
      // A bare --color means auto. The kNothing rows pass through here too and disregard the word.
      if (!row.apply(options, "auto", cores)) return LongFault::kBadValue;
      return LongFault::kNone;
    }
    if (row.takes == Takes::kNothing) return LongFault::kNoValueTaken;
    const std::string_view value = option.substr(equals + 1);
    // "--color=" is refused here; it does not fall back to auto as the bare option does.
    if (value.empty() || !row.apply(options, value, cores)) return LongFault::kBadValue;
    return LongFault::kNone;
  }
  return LongFault::kUnknown;
}

// A lone "--" counts as a long option too; its empty name matches no row, so it is refused as
// unknown.
bool is_long_option(std::string_view arg) {
  return arg.size() >= 2 && arg[0] == '-' && arg[1] == '-';
}

// The forms of output that exclude one another, as the options name them.
std::string_view form_option(ResultForm form) {
  switch (form) {
    case ResultForm::kJson:
      return "--json";
    case ResultForm::kCount:
      return "--count";
    case ResultForm::kFilesWithMatches:
      return "--files-with-matches";
    case ResultForm::kEntries:
      break;
  }
  return "";
}

// Matches the whole argument, so "--json=x" names no form.
std::optional<ResultForm> form_of(std::string_view arg) {
  for (const ResultForm form :
       {ResultForm::kJson, ResultForm::kCount, ResultForm::kFilesWithMatches})
    if (arg == form_option(form)) return form;
  return std::nullopt;
}

}  // namespace

TakenArguments take_long_options(const std::vector<std::string>& arguments, unsigned cores) {
  TakenArguments taken;
  for (const std::string& arg : arguments) {
    // Help or version wins over everything else, even a faulty option before it; the first of the
    // two decides. The result then carries default options and an empty rest.
    if (arg == "--help" || arg == "--version") {
      taken.ask = arg == "--help" ? LongAsk::kHelp : LongAsk::kVersion;
      return taken;
    }
  }
  std::optional<ResultForm> form;
  for (const std::string& arg : arguments) {
    if (!is_long_option(arg)) {
      taken.rest.push_back(arg);
      continue;
    }
    // After the first fault later long options are skipped, so refused keeps naming the first bad
    // one. The other arguments are still collected in rest.
    if (taken.fault != LongFault::kNone) continue;
    taken.fault = apply(taken.options, std::string_view(arg).substr(2), cores);
    // Repeating the same form is allowed: "--json --json" passes, "--json --count" is refused at
    // --count.
    if (taken.fault == LongFault::kNone && form_of(arg) && form && *form_of(arg) != *form)
      taken.fault = LongFault::kExclusive;
    if (taken.fault != LongFault::kNone) {
      taken.refused = arg;
    } else if (form_of(arg)) {
      form = form_of(arg);
    }
  }
  // Checked only after the loop, because --null may stand before the form it needs.
  if (taken.fault == LongFault::kNone && taken.options.null_ends &&
      taken.options.form != ResultForm::kCount &&
      taken.options.form != ResultForm::kFilesWithMatches) {
    taken.fault = LongFault::kNullAlone;
    taken.refused = "--null";
  }
  if (taken.fault != LongFault::kNone) taken.ask = LongAsk::kRefused;
  return taken;
}

std::string long_fault_text(const TakenArguments& taken) {
  switch (taken.fault) {
    case LongFault::kUnknown:
      return "Unbekannte Option!\n";
    case LongFault::kNoValueTaken:
      return "Diese Option hat keinen Wert!\n";
    case LongFault::kBadValue:
      // Only --threads and --color can report a bad value, so the argument's beginning is enough
      // to choose the text.
      if (taken.refused.starts_with("--threads")) return "Ung\x81ltiger Wert (eine Zahl ab 1)!\n";
      return "Ung\x81ltiger Wert (auto, always oder never)!\n";
    case LongFault::kExclusive:
      // The literal is split after \xE1 because a hex escape would otherwise take in the following
      // "e" as another digit.
      return "--json, --count und --files-with-matches schlie\xE1"
             "en einander aus!\n";
    case LongFault::kNullAlone:
      return "--null nur mit --count oder --files-with-matches!\n";
    case LongFault::kNone:
      break;
  }
  return "";
}

// Counts the CPUs the calling thread may run on, which can be fewer than the machine has. The
// result is at least 1, even when the query fails: as the upper bound in set_threads, 0 would turn
// every request into zero threads.
unsigned usable_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  const int n = CPU_COUNT(&set);
  return n < 1 ? 1 : static_cast<unsigned>(n);
}

std::string_view long_options_help() {
  return "Optionen f\x81r Linux (an beliebiger Stelle):\n"
         "  --utf8                 Ausgabe als UTF-8 mit LF als Zeilenende\n"
         "  --color[=WANN]         Fundstellen farbig: auto (Vorgabe), always, never\n"
         "  --json                 Funde als JSON Lines (je Zeile ein Objekt)\n"
         "  --count                je Liste mit Funden eine Zeile Liste:Anzahl\n"
         "  --files-with-matches   je Liste mit Funden ihr Name\n"
         "  --null                 diese Zeilen mit NUL statt LF beenden\n"
         "  --stats                nach dem Lauf eine Zeile Zahlen auf Standardfehler\n"
         "  --threads=N            h\x94"
         "chstens N Kerne f\x81r die Suche (mehr als da: alle)\n"
         "  --help, --version      Hilfe, Version\n";
}

}  // namespace zeb
