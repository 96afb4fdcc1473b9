// The plan of a run: what a search does and how its results are written, made once the
// command line, the config file and the mask are done (driver/run_plan.cc), then handed
// read-only to the search and the output. Nothing changes it while the run goes on.
#pragma once

#include <array>
#include <cstddef>

#include "base/long_options.h"
#include "base/settings.h"

namespace zeb {

struct RunPlan {
  // The list: a file, "-" for standard input, or a directory of lists, as given.
  PathText list;

  // Search terms and term filters. Terms are stored folded to lower case.
  TextList<50> such;
  TermList include;
  TermList exclude;
  TermList oinclude;
  // The search terms are looked for in the file names only.
  bool filenamesuche = false;
  // Only entries whose head line holds a new-file sign.
  bool neufiles = false;
  TextList<50> neufsign;
  char space{};

  // Areas: what marks a heading, which areas are searched.
  TermList areasign;
  TermList areainclude;
  TermList areaexclude;
  // The area mode: the area name above its entries, every area's name listed, the areas
  // only (asked for in place of search terms: no frame lines on standard output), and the
  // area names echoed on the console (never with areas_only).
  bool showareanames = false;
  bool allareanameoutput = false;
  bool areas_only = false;
  bool echo_areas = false;
  AreaNameLine areanameline1;
  AreaNameLine areanameline2;

  // The output targets: standard output, or the output file (and then standard output as
  // well with screenoutput).
  bool output_to_file = false;
  PathText foundfile;
  bool append_foundfile = false;
  bool screenoutput = false;

  // The texts written around the results. The end text of a run stopped on the way is not
  // this one: whoever ends the run chooses.
  OutputText line1;
  OutputText line2;
  OutputText line3;
  bool nolines = false;
  OutputText btext;
  OutputText etext;
  // The footers in force after the end text: footers[0, footer_count), none when footers
  // are switched off. A switched-off footer reads "OFF".
  std::array<OutputText, 12> footers;
  std::size_t footer_count = 0;

  // Changes made to a found entry on its way out.
  bool translate_nonascii = false;
  bool translate_umlaute = false;
  bool kill_downloadcounter = false;
  CounterSign downloadcountersign{};
  bool delete_downloadcounter = false;

  // Exit status 0 whatever was found.
  bool force_errorlevel_0 = false;

  // The program's own long options (--utf8, --color, --json, --count, --stats, --threads):
  // how the results are handed on, and the cores the search may use.
  LongOptions options;

  // Whether standard output carries the results, or the lines of another form (--count,
  // --files-with-matches): the output file and the console are written either way.
  bool results_on_out() const { return options.form == ResultForm::kEntries; }
};

// An area exclude term starting with '*' leaves out every area that no include term lets in.
inline bool excludes_every_area(const TermList& areaexclude) {
  for (const auto& term : areaexclude)
    if (!term.empty() && term[0] == '*') return true;
  return false;
}

}  // namespace zeb
