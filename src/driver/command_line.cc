/*
 * Turns the program's arguments into Settings and decides what runs next: usage, mask, search or a
 * refusal. The arguments are copied into p.args, the first one also becoming the list file name.
 * An early pass then picks up what later steps depend on, the config file is read, the early pass
 * runs again so that its switches override the config, and the main pass handles the remaining
 * switches and the search terms in order. Any step that fails reports its reason and ends the
 * parse.
 */
#include "driver/command_line.h"

#include <unistd.h>

#include <string>

#include "base/case_fold.h"
#include "config/config_reader.h"
#include "console/glyphs.h"
#include "driver/list_guard.h"
#include "driver/program.h"

namespace zeb {

namespace {

// A lone "-" or "/" counts as a switch too; the passes then skip it because no letter follows, so
// it never becomes a search term.
bool is_switch(std::string_view entry) {
  return !entry.empty() && (entry[0] == '-' || entry[0] == '/');
}

// Arguments that hold search or filter terms are typed in a UTF-8 shell; they are stored as
// their cp437 bytes. File names are kept byte for byte.
bool holds_terms(std::string_view arg) {
  if (!is_switch(arg)) return true;
  if (arg.size() < 2) return false;
  char letter = arg[1];
  if (letter == 'i' || letter == 'e' || letter == 'o') return true;
  return letter == '#' && arg.size() >= 3 && (arg[2] == 'i' || arg[2] == 'e' || arg[2] == '=');
}

// Lets a term with blanks be typed as one argument: with '_' as the space character, "foo_bar"
// becomes "foo bar".
std::string with_blanks(std::string_view value, char space) {
  std::string result(value);
  for (char& c : result)
    if (c == space) c = ' ';
  return result;
}

// The length is checked before adding, so that a failed add can be reported as a full list. An
// entry of exactly kEntryCapacity is accepted. The 39 in the message is fixed text, unlike the
// entry limit, and has to be changed by hand along with kEntryCapacity.
template <typename List>
bool add_term(Program& p, List& list, std::string_view entry, std::string_view value) {
  if (value.size() > List::kEntryCapacity) {
    p.report.refuse_parameter(entry, "Parameter zu lang (max. 39 Zeichen)!\n");
    return false;
  }
  if (!list.add(value)) {
    std::string reason = "Zu viele Eintr\x84ge (max. " + std::to_string(List::kCapacity) + ")!\n";
    p.report.refuse_parameter(entry, reason.c_str());
    return false;
  }
  return true;
}

bool copy_arguments(Program& p, const std::vector<std::string>& arguments) {
  p.args.clear();
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string arg = arguments[i];
    // Argument 0 becomes the list file name and is kept as typed, even though holds_terms would
    // accept it.
    if (i > 0 && holds_terms(arg)) utf8_to_cp437(arguments[i], arg);
    if (const auto refused = add_argument(p.args, arg)) {
      p.report.write(*refused);
      return false;
    }
  }
  return true;
}

// The switches that decide the config file, the space character and the file-name search.
bool early_pass(Program& p, bool first, bool& skip_config) {
  Settings& s = p.settings;
  for (std::size_t i = 1; i < p.args.size(); ++i) {
    std::string_view e = p.args[i].view();
    if (!is_switch(e) || e.size() < 2) continue;
    switch (e[1]) {
      case 'c':
        // The config file has been dealt with by the second pass, so -c counts in the first only.
        // "-c" alone skips the config, "-cabc" selects the stem "abc".
        if (!first) break;
        if (e.size() == 2) {
          skip_config = true;
        } else if (!s.config_stem.assign(e.substr(2))) {
          p.report.refuse_parameter(e, "Parameter zu lang (max. 15 Zeichen)!\n");
          return false;
        }
        break;
      case 's':
        // "-s" with no character after it is ignored.
        if (e.size() >= 3) s.space = e[2];
        break;
      case 'f':
        // Set before the main pass because add_search_term depends on it; that way -f also applies
        // to terms standing before it.
        s.filenamesuche = true;
        break;
      default:
        break;
    }
  }
  return true;
}

bool apply_output_file(Program& p, std::string_view entry) {
  Settings& s = p.settings;
  std::string_view name = entry.substr(2);
  if (!s.foundfile.assign(name)) {
    p.report.refuse_parameter(entry, "Parameter zu lang (max. 158 Zeichen)!\n");
    return false;
  }
  s.output_to_file = true;
  // Nothing is removed unless delete_foundfile is already set; no switch here sets it, so it has
  // to be in place before the main pass.
  if (!s.delete_foundfile) return true;
  const std::string_view list = list_path(s);
  // Both checks must come before the unlink: if the name led to the list itself, the search would
  // lose its input.
  if (standard_output_is_list(p, list) || output_file_is_list(p, list, name, -1)) return false;
  ::unlink(std::string(name).c_str());
  return true;
}

bool apply_area_switch(Program& p, std::string_view e) {
  Settings& s = p.settings;
  if (e.size() < 3) return true;
  // The value starts behind the third character: "-#iFOO_BAR" with '_' as the space character puts
  // "FOO BAR" into areainclude. With nothing behind it, the value is empty.
  std::string value = e.size() > 3 ? with_blanks(e.substr(3), s.space) : std::string();
  switch (e[2]) {
    case 'i':
      return add_term(p, s.areainclude, e, value);
    case 'e':
      return add_term(p, s.areaexclude, e, value);
    case '=':
      return add_term(p, s.areasign, e, value);
    case 'n':
      s.showareanames = true;
      break;
    case 'a':
      s.allareanameoutput = true;
      s.showareanames = true;
      break;
    default:
      break;
  }
  return true;
}

bool apply_switch(Program& p, std::string_view e) {
  Settings& s = p.settings;
  if (e.size() < 2) return true;
  std::string value = with_blanks(e.substr(2), s.space);
  switch (e[1]) {
    case 'i':
      return add_term(p, s.include, e, value);
    case 'e':
      return add_term(p, s.exclude, e, value);
    case 'o':
      return add_term(p, s.oinclude, e, value);
    case 'd':
      // Gets the raw entry, not value: a file name keeps its space characters, since they may
      // really be part of it.
      return apply_output_file(p, e);
    case 'l':
      s.nolines = true;
      break;
    case '!':
      s.mask = true;
      if (e.size() > 2) s.mask_file.assign_cut(e.substr(2));
      break;
    case 'a':
      s.append_foundfile = true;
      break;
    case 'n':
      // Only the bare "-n" sets neufiles; "-nf" turns the footers off, and other letters after -n
      // do nothing.
      if (e.size() == 2) s.neufiles = true;
      if (e.size() >= 3 && e[2] == 'f') s.print_footers = false;
      break;
    case '@':
      s.force_errorlevel_0 = true;
      break;
    case '#':
      return apply_area_switch(p, e);
    // Unknown letters are ignored, not refused. The -c, -s and -f already handled by early_pass
    // also end up here.
    default:
      break;
  }
  return true;
}

bool add_search_term(Program& p, std::string_view e) {
  const Settings& s = p.settings;
  // In a file-name search the space character stays as typed. Each term is then folded before it
  // is stored, while a refusal still shows the entry as the user wrote it.
  std::string term = s.filenamesuche ? std::string(e) : with_blanks(e, s.space);
  for (char& c : term) c = fold_ascii(c);
  return add_term(p, p.settings.such, e, term);
}

bool main_pass(Program& p) {
  for (std::size_t i = 0; i < p.args.size(); ++i) {
    std::string_view e = p.args[i].view();
    // A first argument given on the command line that starts with '/' is a path.
    bool path_argument = i == 0 && p.run.process_args > 0 && !e.empty() && e[0] == '/';
    bool ok = true;
    // Unlike the early pass, this one starts at argument 0, so "-!" as the only argument still
    // asks for the mask. A first argument that is no switch is passed over: it is already stored
    // as the list file name.
    if (is_switch(e) && !path_argument) {
      ok = apply_switch(p, e);
    } else if (i > 0) {
      ok = add_search_term(p, e);
    }
    if (!ok) return false;
  }
  return true;
}

}  // namespace

Next parse_command_line(Program& program, const std::vector<std::string>& arguments) {
  Settings& s = program.settings;
  // The passes only add to these lists, so a second parse with the same Program would otherwise
  // keep the earlier terms.
  s.such.clear();
  s.include.clear();
  s.exclude.clear();
  s.oinclude.clear();
  // Counts what the user typed. main_pass and the decisions at the end rely on this number, not on
  // the size of program.args.
  program.run.process_args = arguments.size();
  // -h and -? alone ask for the usage screen before any config file is read.
  if (arguments.size() == 1 && (arguments[0] == "-h" || arguments[0] == "-?")) return Next::kUsage;
  if (!copy_arguments(program, arguments)) return Next::kRefused;
  std::string_view list_name =
      program.args.size() > 0 ? program.args[0].view() : std::string_view();
  if (!s.suchdatei.assign(list_name)) {
    program.report.refuse_parameter(list_name, "Parameter zu lang (max. 158 Zeichen)!\n");
    return Next::kRefused;
  }

  bool skip_config = false;
  if (!early_pass(program, true, skip_config)) return Next::kRefused;
  // A config file chosen or edited in the mask is read even when "-c" asked for none; else
  // the reload would never happen and the mask would open again and again.
  if (!skip_config || s.reload_config) {
    ConfigContext config = program.config();
    // The fault is written out in either case; a missing config gets its own result so that the
    // caller can tell it from a bad one.
    if (const auto fault = read_config(config)) {
      program.report.write(*fault);
      return fault->what == Fault::What::kConfigMissing ? Next::kNoConfig : Next::kRefused;
    }
  }
  if (!early_pass(program, false, skip_config)) return Next::kRefused;
  if (!main_pass(program)) return Next::kRefused;

  // Comes before the checks for search terms, as the mask may be opened without any.
  if (s.mask && program.run.process_args > 0) return Next::kMask;
  expand_area_lines(s);
  // A bare -n needs no term: the single blank keeps the list from being empty, so the check below
  // lets the search start.
  if (s.such.empty() && s.neufiles) s.such.add(" ");
  // With nothing added by the config, a list name alone ends in the usage screen, while a list
  // name with "-#a" goes on to the search without a term.
  if ((s.such.empty() || program.run.process_args == 0) && !s.allareanameoutput)
    return Next::kUsage;
  return Next::kSearch;
}

}  // namespace zeb
