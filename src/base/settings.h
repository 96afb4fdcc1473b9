// The settings record that steers every run, and the argument list it is filled from.
#pragma once

#include <array>
#include <string_view>

#include "base/text.h"

namespace zeb {

inline constexpr std::string_view kShortName = "ZEB";
inline constexpr std::string_view kFullName = "ZANTO QUERBAN-TOLMIXERS";
inline constexpr std::string_view kVersion = "3.1";
inline constexpr std::string_view kConfigExtension = ".ZEB";

using Term = Text<39>;
using TermList = TextList<49>;
using OutputText = Text<79>;
using AreaNameLine = Text<102>;
using PathText = Text<158>;
using ListPath = Text<179>;
// The two signs around a download counter.
using CounterSign = std::array<char, 2>;

// "OFF" followed by blanks to 79 characters: the value of a switched-off text.
OutputText off_text();
// A text whose first three characters are "OFF" in any letter case is not written.
bool is_off(std::string_view text);
// The config writer leaves out a text that starts with "OF" in any letter case.
bool starts_with_of(std::string_view text);

// The values of the config keys start as their rows in base/config_keys.h give them.
struct Settings {
  Settings();

  // Search terms and term filters.
  TextList<50> such;
  TermList include;
  TermList exclude;
  TermList oinclude;
  bool filenamesuche = false;
  bool neufiles = false;
  TextList<50> neufsign;
  char space{};

  // The file list and the output file.
  PathText suchdatei;
  std::array<ListPath, 4> fileliste;
  // The list chosen in the mask: 0 the command-line list, 1-3 fileliste1-3. It decides the
  // footers in force.
  std::size_t list_choice = 0;
  PathText foundfile;
  bool output_to_file = false;
  bool append_foundfile = false;
  bool delete_foundfile = false;
  bool screenoutput = false;

  // Output texts.
  OutputText line1;
  OutputText line2;
  OutputText line3;
  bool nolines = false;
  OutputText btext;
  OutputText etext;

  // Areas.
  TermList areainclude;
  TermList areaexclude;
  TermList areasign;
  bool showareanames = false;
  bool allareanameoutput = false;
  AreaNameLine areanameline1;
  AreaNameLine areanameline2;
  bool areacontrol = false;

  // Footers: cmdfooter[0..11] are cmdfooter1..cmdfoote12, footer[set][0..5] footerN_1..N_6.
  std::array<OutputText, 12> cmdfooter;
  std::array<std::array<OutputText, 6>, 3> footer;
  bool print_footers = true;
  bool cmdftrextd = false;

  // Switch-like options.
  bool mask = false;
  // The name after "-!": the mask's settings are saved under it; empty when none was given.
  Text<8> mask_file;
  bool force_errorlevel_0 = false;
  bool nobeep = false;
  bool translate_nonascii = false;
  bool translate_umlaute = false;
  bool kill_downloadcounter = false;
  CounterSign downloadcountersign{};
  bool delete_downloadcounter = false;
  ListPath editor;

  // Files of the program itself.
  PathText program_path;
  Text<15> config_stem;
  PathText config_path;
  bool reload_config = false;
  PathText reload_config_path;
};

// The arguments after the program name, then the switches made from config lines.
// Entry 0 here is the file-list argument (entry 1 of the numbering users see).
class ArgumentList {
 public:
  static constexpr std::size_t kMaxEntries = 99;
  // An entry holds one config line piece; longer command-line arguments are refused.
  using Entry = Text<200>;

  std::size_t size() const { return count_; }
  const Entry& operator[](std::size_t i) const { return entries_[i]; }
  // False when the list is full or the text is too long for an entry.
  bool add(std::string_view s);
  void clear();

 private:
  std::array<Entry, kMaxEntries> entries_{};
  std::size_t count_ = 0;
};

}  // namespace zeb
