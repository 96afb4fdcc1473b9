// The keys of the config file, one row each: the settings field a key sets, how the reader
// takes its line, how the writer writes it, and the values its field starts with and is
// reset to. The config reader, the config writer, the reset and the settings' defaults all
// work from this table; a new key is a new row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/settings.h"

namespace zeb {

// One field of the settings, reached alike for reading and for writing.
template <typename T>
struct FieldRef {
  T& (*get)(Settings&);
  const T& (*get_const)(const Settings&);

  T& operator()(Settings& s) const { return get(s); }
  const T& operator()(const Settings& s) const { return get_const(s); }
};

// The field types that keys set.
using Field = std::variant<FieldRef<bool>, FieldRef<char>, FieldRef<CounterSign>,
                           FieldRef<OutputText>, FieldRef<AreaNameLine>, FieldRef<PathText>,
                           FieldRef<ListPath>, FieldRef<TermList>, FieldRef<TextList<50>>>;

// The member M of the settings.
template <auto M>
inline constexpr auto field = [] {
  using T = std::remove_reference_t<decltype(std::declval<Settings&>().*M)>;
  return FieldRef<T>{[](Settings& s) -> T& { return s.*M; },
                     [](const Settings& s) -> const T& { return s.*M; }};
}();

// Entry I of the array member M of the settings.
template <auto M, std::size_t I>
inline constexpr auto item = [] {
  using T = std::remove_reference_t<decltype((std::declval<Settings&>().*M)[I])>;
  return FieldRef<T>{[](Settings& s) -> T& { return (s.*M)[I]; },
                     [](const Settings& s) -> const T& { return (s.*M)[I]; }};
}();

// Footer I of the list footer set Set.
template <std::size_t Set, std::size_t I>
inline constexpr FieldRef<OutputText> list_footer{
    [](Settings& s) -> OutputText& { return s.footer[Set][I]; },
    [](const Settings& s) -> const OutputText& { return s.footer[Set][I]; }};

// How the reader takes a line that starts with the key (in any letter case). Keys with a
// value ignore a line without '='.
enum class Read : std::uint8_t {
  kFlag,        // the key alone sets its flag
  kText,        // the value, cut at `cut` characters
  kFooter,      // the value with the line feed that ended its line
  kSwitch,      // the switch `prefix` + value, behind the command line's own switches
  kSwitchFlag,  // the switch `prefix` alone
  // Keys with rules of their own (the appliers of the reader):
  kSpace,        // the value's first character; an empty value is ignored
  kCounterSign,  // the value's first two characters; a shorter value is ignored
  kEditor,       // the whole value; a longer one than the field holds is refused
  kNeufsign,     // one more entry; a longer one or one too many is refused
};

// How the writer writes the field's key (keys of a group are followed by a ';' line).
enum class Write : std::uint8_t {
  kNever,
  kFlag,          // the key alone, when the flag is set
  kText,          // KEY=text, unless the text is empty
  kFooter,        // KEY=text with its own line feed, unless the text starts with "OF"
  kTerms,         // KEY=term for each term, its blanks as the space character
  kEntries,       // KEY=entry for each entry
  kSpace,         // KEY=c, unless the space character is a blank
  kCounterSign,   // KEY= and the two signs, when they were set
  kTextUnlessOf,  // KEY=text, also when empty, unless the text starts with "OF"
  kMaskFlag,      // the key alone, when the flag is set and the file read asked for the mask
};

// Where the writer writes a key: its group, and its place in the group.
struct WriteAt {
  std::uint8_t group = 0;
  std::uint8_t place = 0;
};

// How the reader cleans a text taken from the file when translate_nonascii is set.
enum class Clean : std::uint8_t {
  kKeep,
  kTranslate,    // bytes from 128 on through the translation table
  kAsDash,       // bytes outside 32..126 become '-'
  kAsSlash,      // ... '/'
  kAsBackslash,  // ... a backslash
};

// A value a field starts with or is reset to.
enum class Preset : std::uint8_t {
  kNone,         // false, empty, no entries, NUL signs
  kSame,         // (a reset) the value it starts with
  kKeep,         // (a reset) left as it is
  kOffText,      // "OFF" and blanks to 79 characters
  kOff,          // "OFF"
  kEquals,       // 79 '='
  kDashes,       // 79 '-'
  kAreaRule,     // 79 '-' and 23 blanks
  kAreaRuleCut,  // 79 '-' and one blank
  kEdit,         // "edit"
  kUnderscore,   // '_'
};

struct ConfigKey {
  std::string_view name;
  Field field;
  Read read;
  std::string_view prefix = {};  // Read::kSwitch and kSwitchFlag
  std::size_t cut = 0;           // Read::kText
  Clean clean = Clean::kKeep;
  Preset start = Preset::kNone;
  Preset reset = Preset::kSame;
  Write write = Write::kNever;
  WriteAt at = {};
};

// Every key in the order in which a line is tested: the first key that starts the line
// wins ("cmdfooter10=" sets cmdfooter1).
// clang-format off
inline constexpr ConfigKey kConfigKeys[] = {
    {.name = "space", .field = field<&Settings::space>, .read = Read::kSpace,
     .start = Preset::kUnderscore, .write = Write::kSpace, .at = {1, 1}},
    {.name = "include", .field = field<&Settings::include>, .read = Read::kSwitch, .prefix = "-i",
     .write = Write::kTerms, .at = {2, 2}},
    {.name = "exclude", .field = field<&Settings::exclude>, .read = Read::kSwitch, .prefix = "-e",
     .write = Write::kTerms, .at = {2, 3}},
    {.name = "oinclude", .field = field<&Settings::oinclude>, .read = Read::kSwitch, .prefix = "-o",
     .write = Write::kTerms, .at = {2, 4}},
    {.name = "such", .field = field<&Settings::such>, .read = Read::kSwitch, .prefix = "",
     .write = Write::kTerms, .at = {2, 1}},
    {.name = "line1", .field = field<&Settings::line1>, .read = Read::kText, .cut = 79,
     .clean = Clean::kAsDash, .start = Preset::kEquals, .write = Write::kText, .at = {3, 7}},
    {.name = "line2", .field = field<&Settings::line2>, .read = Read::kText, .cut = 79,
     .clean = Clean::kAsDash, .start = Preset::kDashes, .write = Write::kText, .at = {3, 8}},
    {.name = "line3", .field = field<&Settings::line3>, .read = Read::kText, .cut = 79,
     .clean = Clean::kAsDash, .start = Preset::kEquals, .write = Write::kText, .at = {3, 9}},
    {.name = "nolines", .field = field<&Settings::nolines>, .read = Read::kSwitchFlag,
     .prefix = "-l", .reset = Preset::kKeep, .write = Write::kFlag, .at = {3, 6}},
    {.name = "filenamesuche", .field = field<&Settings::filenamesuche>, .read = Read::kSwitchFlag,
     .prefix = "-f", .reset = Preset::kKeep, .write = Write::kFlag, .at = {6, 2}},
    {.name = "btext", .field = field<&Settings::btext>, .read = Read::kText, .cut = 79,
     .clean = Clean::kTranslate, .start = Preset::kOffText, .write = Write::kText, .at = {3, 4}},
    {.name = "etext", .field = field<&Settings::etext>, .read = Read::kText, .cut = 79,
     .clean = Clean::kTranslate, .start = Preset::kOffText, .write = Write::kText, .at = {3, 5}},
    {.name = "foundfile", .field = field<&Settings::foundfile>, .read = Read::kSwitch,
     .prefix = "-d", .start = Preset::kOff, .write = Write::kTextUnlessOf, .at = {3, 1}},
    {.name = "cmdfooter1", .field = item<&Settings::cmdfooter, 0>, .read = Read::kFooter,
     .clean = Clean::kTranslate, .start = Preset::kOffText, .write = Write::kFooter, .at = {8, 1}},
    {.name = "cmdfooter2", .field = item<&Settings::cmdfooter, 1>, .read = Read::kFooter,
     .clean = Clean::kTranslate, .start = Preset::kOffText, .write = Write::kFooter, .at = {8, 2}},
    {.name = "cmdfooter3", .field = item<&Settings::cmdfooter, 2>, .read = Read::kFooter,
     .clean = Clean::kTranslate, .start = Preset::kOffText, .write = Write::kFooter, .at = {8, 3}},
    {.name = "cmdfooter4", .field = item<&Settings::cmdfooter, 3>, .read = Read::kFooter,
     .clean = Clean::kTranslate, .start = Preset::kOffText, .write = Write::kFooter, .at = {8, 4}},
    {.name = "cmdfooter5", .field = item<&Settings::cmdfooter, 4>, .read = Read::kFooter,
     .clean = Clean::kTranslate, .start = Preset::kOffText, .write = Write::kFooter, .at = {8, 5}},
    {.name = "cmdfooter6", .field = item<&Settings::cmdfooter, 5>, .read = Read::kFooter,
     .clean = Clean::kTranslate, .start = Preset::kOffText, .write = Write::kFooter, .at = {8, 6}},
    {.name = "cmdfooter7", .field = item<&Settings::cmdfooter, 6>, .read = Read::kFooter,
     .clean = Clean::kTranslate, .start = Preset::kOffText, .write = Write::kFooter, .at = {8, 7}},
    {.name = "cmdfooter8", .field = item<&Settings::cmdfooter, 7>, .read = Read::kFooter,
     .clean = Clean::kTranslate, .start = Preset::kOffText, .write = Write::kFooter, .at = {8, 8}},
    {.name = "cmdfooter9", .field = item<&Settings::cmdfooter, 8>, .read = Read::kFooter,
     .clean = Clean::kTranslate, .start = Preset::kOffText, .write = Write::kFooter, .at = {8, 9}},
    {.name = "cmdfoote10", .field = item<&Settings::cmdfooter, 9>, .read = Read::kFooter,
     .clean = Clean::kTranslate, .start = Preset::kOffText, .write = Write::kFooter, .at = {8, 10}},
    {.name = "cmdfoote11", .field = item<&Settings::cmdfooter, 10>, .read = Read::kFooter,
     .clean = Clean::kTranslate, .start = Preset::kOffText, .write = Write::kFooter, .at = {8, 11}},
    {.name = "cmdfoote12", .field = item<&Settings::cmdfooter, 11>, .read = Read::kFooter,
     .clean = Clean::kTranslate, .start = Preset::kOffText, .write = Write::kFooter, .at = {8, 12}},
    {.name = "footer1_1", .field = list_footer<0, 0>, .read = Read::kFooter,
     .clean = Clean::kTranslate, .start = Preset::kOffText, .write = Write::kFooter, .at = {9, 1}},
    {.name = "footer1_2", .field = list_footer<0, 1>, .read = Read::kFooter,
     .clean = Clean::kTranslate, .start = Preset::kOffText, .write = Write::kFooter, .at = {9, 2}},
    {.name = "footer1_3", .field = list_footer<0, 2>, .read = Read::kFooter,
     .clean = Clean::kTranslate, .start = Preset::kOffText, .write = Write::kFooter, .at = {9, 3}},
    {.name = "footer1_4", .field = list_footer<0, 3>, .read = Read::kFooter,
     .clean = Clean::kTranslate, .start = Preset::kOffText, .write = Write::kFooter, .at = {9, 4}},
    {.name = "footer1_5", .field = list_footer<0, 4>, .read = Read::kFooter,
     .clean = Clean::kTranslate, .start = Preset::kOffText, .write = Write::kFooter, .at = {9, 5}},
    {.name = "footer1_6", .field = list_footer<0, 5>, .read = Read::kFooter,
     .clean = Clean::kTranslate, .start = Preset::kOffText, .write = Write::kFooter, .at = {9, 6}},
    {.name = "footer2_1", .field = list_footer<1, 0>, .read = Read::kFooter,
     .clean = Clean::kTranslate, .start = Preset::kOffText, .write = Write::kFooter, .at = {10, 1}},
    {.name = "footer2_2", .field = list_footer<1, 1>, .read = Read::kFooter,
     .clean = Clean::kTranslate, .start = Preset::kOffText, .write = Write::kFooter, .at = {10, 2}},
    {.name = "footer2_3", .field = list_footer<1, 2>, .read = Read::kFooter,
     .clean = Clean::kTranslate, .start = Preset::kOffText, .write = Write::kFooter, .at = {10, 3}},
    {.name = "footer2_4", .field = list_footer<1, 3>, .read = Read::kFooter,
     .clean = Clean::kTranslate, .start = Preset::kOffText, .write = Write::kFooter, .at = {10, 4}},
    {.name = "footer2_5", .field = list_footer<1, 4>, .read = Read::kFooter,
     .clean = Clean::kTranslate, .start = Preset::kOffText, .write = Write::kFooter, .at = {10, 5}},
    {.name = "footer2_6", .field = list_footer<1, 5>, .read = Read::kFooter,
     .clean = Clean::kTranslate, .start = Preset::kOffText, .write = Write::kFooter, .at = {10, 6}},
    {.name = "footer3_1", .field = list_footer<2, 0>, .read = Read::kFooter,
     .clean = Clean::kTranslate, .start = Preset::kOffText, .write = Write::kFooter, .at = {11, 1}},
    {.name = "footer3_2", .field = list_footer<2, 1>, .read = Read::kFooter,
     .clean = Clean::kTranslate, .start = Preset::kOffText, .write = Write::kFooter, .at = {11, 2}},
    {.name = "footer3_3", .field = list_footer<2, 2>, .read = Read::kFooter,
     .clean = Clean::kTranslate, .start = Preset::kOffText, .write = Write::kFooter, .at = {11, 3}},
    {.name = "footer3_4", .field = list_footer<2, 3>, .read = Read::kFooter,
     .clean = Clean::kTranslate, .start = Preset::kOffText, .write = Write::kFooter, .at = {11, 4}},
    {.name = "footer3_5", .field = list_footer<2, 4>, .read = Read::kFooter,
     .clean = Clean::kTranslate, .start = Preset::kOffText, .write = Write::kFooter, .at = {11, 5}},
    {.name = "footer3_6", .field = list_footer<2, 5>, .read = Read::kFooter,
     .clean = Clean::kTranslate, .start = Preset::kOffText, .write = Write::kFooter, .at = {11, 6}},
    {.name = "mask", .field = field<&Settings::mask>, .read = Read::kSwitchFlag, .prefix = "-!",
     .write = Write::kMaskFlag, .at = {6, 1}},
    {.name = "delete_foundfile", .field = field<&Settings::delete_foundfile>, .read = Read::kFlag,
     .write = Write::kFlag, .at = {3, 2}},
    {.name = "append_foundfile", .field = field<&Settings::append_foundfile>,
     .read = Read::kSwitchFlag, .prefix = "-a", .write = Write::kFlag, .at = {3, 3}},
    {.name = "areainclude", .field = field<&Settings::areainclude>, .read = Read::kSwitch,
     .prefix = "-#i"},
    {.name = "areaexclude", .field = field<&Settings::areaexclude>, .read = Read::kSwitch,
     .prefix = "-#e"},
    {.name = "areasign", .field = field<&Settings::areasign>, .read = Read::kSwitch,
     .prefix = "-#=", .write = Write::kEntries, .at = {4, 1}},
    {.name = "showareanames", .field = field<&Settings::showareanames>, .read = Read::kSwitchFlag,
     .prefix = "-#n", .write = Write::kFlag, .at = {5, 3}},
    {.name = "allareanameoutput", .field = field<&Settings::allareanameoutput>,
     .read = Read::kSwitchFlag, .prefix = "-#a", .write = Write::kFlag, .at = {5, 4}},
    {.name = "areanameline1", .field = field<&Settings::areanameline1>, .read = Read::kText,
     .cut = 101, .clean = Clean::kAsSlash, .start = Preset::kAreaRule,
     .reset = Preset::kAreaRuleCut, .write = Write::kText, .at = {5, 1}},
    {.name = "areanameline2", .field = field<&Settings::areanameline2>, .read = Read::kText,
     .cut = 101, .clean = Clean::kAsBackslash, .start = Preset::kAreaRule,
     .reset = Preset::kAreaRuleCut, .write = Write::kText, .at = {5, 2}},
    {.name = "neufiles", .field = field<&Settings::neufiles>, .read = Read::kSwitchFlag,
     .prefix = "-n", .write = Write::kFlag, .at = {6, 3}},
    {.name = "fileliste0", .field = item<&Settings::fileliste, 0>, .read = Read::kText,
     .cut = ListPath::kCapacity, .write = Write::kText, .at = {7, 1}},
    {.name = "fileliste1", .field = item<&Settings::fileliste, 1>, .read = Read::kText,
     .cut = ListPath::kCapacity, .write = Write::kText, .at = {7, 2}},
    {.name = "fileliste2", .field = item<&Settings::fileliste, 2>, .read = Read::kText,
     .cut = ListPath::kCapacity, .write = Write::kText, .at = {7, 3}},
    {.name = "fileliste3", .field = item<&Settings::fileliste, 3>, .read = Read::kText,
     .cut = ListPath::kCapacity, .write = Write::kText, .at = {7, 4}},
    {.name = "downloadcountersign", .field = field<&Settings::downloadcountersign>,
     .read = Read::kCounterSign, .reset = Preset::kKeep, .write = Write::kCounterSign,
     .at = {6, 9}},
    {.name = "translate_nonascii", .field = field<&Settings::translate_nonascii>,
     .read = Read::kFlag, .write = Write::kFlag, .at = {6, 4}},
    {.name = "translate_umlaute", .field = field<&Settings::translate_umlaute>, .read = Read::kFlag,
     .write = Write::kFlag, .at = {6, 5}},
    {.name = "screenoutput", .field = field<&Settings::screenoutput>, .read = Read::kFlag,
     .write = Write::kFlag, .at = {6, 6}},
    {.name = "nobeep", .field = field<&Settings::nobeep>, .read = Read::kFlag,
     .reset = Preset::kKeep, .write = Write::kFlag, .at = {6, 7}},
    {.name = "editor", .field = field<&Settings::editor>, .read = Read::kEditor,
     .start = Preset::kEdit, .reset = Preset::kKeep, .write = Write::kText, .at = {6, 8}},
    {.name = "force_errorlevel_0", .field = field<&Settings::force_errorlevel_0>,
     .read = Read::kFlag, .write = Write::kFlag, .at = {12, 1}},
    {.name = "neufsign", .field = field<&Settings::neufsign>, .read = Read::kNeufsign,
     .write = Write::kEntries, .at = {13, 1}},
    {.name = "delete_downloadcounter", .field = field<&Settings::delete_downloadcounter>,
     .read = Read::kFlag, .write = Write::kFlag, .at = {6, 10}},
    {.name = "areacontrol", .field = field<&Settings::areacontrol>, .read = Read::kFlag,
     .write = Write::kFlag, .at = {14, 1}},
    {.name = "CMDFTREXTD", .field = field<&Settings::cmdftrextd>, .read = Read::kFlag},
};
// clang-format on

namespace config_keys_check {

template <typename T>
constexpr bool holds(const ConfigKey& key) {
  return std::holds_alternative<FieldRef<T>>(key.field);
}

// How many characters a text field holds; 0 for a field that is no text.
constexpr std::size_t text_capacity(const ConfigKey& key) {
  if (holds<OutputText>(key)) return OutputText::kCapacity;
  if (holds<AreaNameLine>(key)) return AreaNameLine::kCapacity;
  if (holds<PathText>(key)) return PathText::kCapacity;
  if (holds<ListPath>(key)) return ListPath::kCapacity;
  return 0;
}

constexpr bool is_list(const ConfigKey& key) {
  return holds<TermList>(key) || holds<TextList<50>>(key);
}

constexpr bool reads_its_field(const ConfigKey& key) {
  switch (key.read) {
    case Read::kFlag:
    case Read::kSwitchFlag:
      return holds<bool>(key);
    case Read::kText:
      return key.cut > 0 && key.cut <= text_capacity(key);
    case Read::kFooter:
      return holds<OutputText>(key);
    case Read::kSwitch:
      return true;
    case Read::kSpace:
      return holds<char>(key);
    case Read::kCounterSign:
      return holds<CounterSign>(key);
    case Read::kEditor:
      return holds<ListPath>(key);
    case Read::kNeufsign:
      return holds<TextList<50>>(key);
  }
  return false;
}

constexpr bool writes_its_field(const ConfigKey& key) {
  if ((key.write == Write::kNever) != (key.at.group == 0)) return false;
  switch (key.write) {
    case Write::kNever:
      return true;
    case Write::kFlag:
    case Write::kMaskFlag:
      return holds<bool>(key);
    case Write::kText:
    case Write::kTextUnlessOf:
      return text_capacity(key) > 0;
    case Write::kFooter:
      return holds<OutputText>(key);
    case Write::kTerms:
    case Write::kEntries:
      return is_list(key);
    case Write::kSpace:
      return holds<char>(key);
    case Write::kCounterSign:
      return holds<CounterSign>(key);
  }
  return false;
}

// Only texts and the space character have values other than none.
constexpr bool presets_fit(const ConfigKey& key) {
  if (key.start == Preset::kSame || key.start == Preset::kKeep) return false;
  if (text_capacity(key) > 0 || holds<char>(key)) return true;
  return key.start == Preset::kNone &&
         (key.reset == Preset::kNone || key.reset == Preset::kSame || key.reset == Preset::kKeep);
}

constexpr bool keys_fit() {
  for (const ConfigKey& key : kConfigKeys) {
    if (!reads_its_field(key) || !writes_its_field(key) || !presets_fit(key)) return false;
    if (key.clean != Clean::kKeep && text_capacity(key) == 0) return false;
  }
  return true;
}

// No name twice and no two keys written at one place.
constexpr bool keys_apart() {
  for (const ConfigKey& a : kConfigKeys) {
    for (const ConfigKey& b : kConfigKeys) {
      if (&a == &b) continue;
      if (a.name == b.name) return false;
      if (a.at.group != 0 && a.at.group == b.at.group && a.at.place == b.at.place) return false;
    }
  }
  return true;
}

static_assert(keys_fit(), "a key's read, write, cleaning or presets do not fit its field");
static_assert(keys_apart(), "a key's name or write place is used twice");

}  // namespace config_keys_check

// The text of a preset (a character field takes its first character).
std::string preset_text(Preset preset);

// Puts the key's field to the preset; kSame puts it to the key's start value.
void apply_preset(Settings& settings, const ConfigKey& key, Preset preset);

}  // namespace zeb
