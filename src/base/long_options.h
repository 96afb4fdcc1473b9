// The program's own long options ("--utf8", "--json", ...): how results are handed to Linux
// tools. Made once from the arguments before the settings are filled, then only read.
#pragma once

namespace zeb {

// When matches are coloured on standard output.
enum class ColorWhen { kAuto, kAlways, kNever };

// What standard output carries.
enum class ResultForm {
  kEntries,           // the found entries as the program writes them
  kJson,              // JSON Lines, one object per list event
  kCount,             // "list:count" for each list with hits
  kFilesWithMatches,  // the name of each list with hits
};

struct LongOptions {
  bool utf8 = false;  // standard output and the output file as UTF-8 text with LF line ends
  ColorWhen color = ColorWhen::kAuto;
  ResultForm form = ResultForm::kEntries;
  bool null_ends = false;  // --count and --files-with-matches lines end with a NUL byte
  bool stats = false;      // one line of figures on standard error after the run
  unsigned threads = 0;    // cores the search may use; 0: every usable one

  // Reports meant for standard output go to standard error, which then carries them alone.
  bool reports_to_stderr() const { return form != ResultForm::kEntries; }
};

}  // namespace zeb
