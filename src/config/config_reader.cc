#include "config/config_reader.h"

#include <sys/stat.h>

#include <cstdio>
#include <iterator>
#include <string>

#include "base/case_fold.h"
#include "base/settings.h"
#include "base/translation.h"
#include "config/paths.h"
#include "output/error_report.h"

namespace zeb {

namespace {

// How a key takes effect: flags need no value; value keys need an '='; switch keys append a
// config switch made of their prefix and the value.
enum class KeyKind { kFlag, kValue, kSwitch, kSwitchFlag };

struct ConfigLine {
  std::string_view value;
  bool had_line_end;
};

using Apply = bool (*)(ConfigContext&, const ConfigLine&);

struct Key {
  const char* name;
  KeyKind kind;
  const char* prefix;  // switch keys only
  Apply apply;         // direct keys only
};

OutputText footer_value(const ConfigLine& line) {
  std::string text(line.value);
  if (line.had_line_end) text += '\n';
  return OutputText(text);
}

// The appliers of the direct keys, one instance per field.
template <bool Settings::*Field>
bool set_flag(ConfigContext& p, const ConfigLine&) {
  p.settings.*Field = true;
  return true;
}

// A text taken up to its first n characters.
template <auto Field, std::size_t N>
bool set_cut_text(ConfigContext& p, const ConfigLine& l) {
  (p.settings.*Field).assign_cut(l.value.substr(0, N));
  return true;
}

template <std::size_t I>
bool set_cmd_footer(ConfigContext& p, const ConfigLine& l) {
  p.settings.cmdfooter[I] = footer_value(l);
  return true;
}

template <std::size_t Set, std::size_t I>
bool set_list_footer(ConfigContext& p, const ConfigLine& l) {
  p.settings.footer[Set][I] = footer_value(l);
  return true;
}

template <std::size_t I>
bool set_list_path(ConfigContext& p, const ConfigLine& l) {
  p.settings.fileliste[I].assign_cut(l.value.substr(0, ListPath::kCapacity));
  return true;
}

bool apply_space(ConfigContext& p, const ConfigLine& l) {
  // An empty value would leave the line end as the space character: the line is ignored.
  if (!l.value.empty()) p.settings.space = l.value[0];
  return true;
}

bool apply_counter_sign(ConfigContext& p, const ConfigLine& l) {
  // Both signs are needed; a shorter value is ignored.
  if (l.value.size() < 2) return true;
  p.settings.downloadcountersign = {l.value[0], l.value[1]};
  p.settings.kill_downloadcounter = true;
  return true;
}

bool apply_editor(ConfigContext& p, const ConfigLine& l) {
  if (!p.settings.editor.assign(l.value)) {
    p.report.refuse_parameter(l.value, "Parameter zu lang (max. 179 Zeichen)!\n");
    return false;
  }
  return true;
}

bool apply_neufsign(ConfigContext& p, const ConfigLine& l) {
  if (l.value.size() > Term::kCapacity) {
    p.report.refuse_parameter(l.value, "Parameter zu lang (max. 39 Zeichen)!\n");
    return false;
  }
  if (!p.settings.neufsign.add(l.value)) {
    p.report.refuse_parameter(l.value, "Zu viele Eintr\x84ge (max. 50)!\n");
    return false;
  }
  return true;
}

constexpr Key value(const char* name, Apply apply) {
  return {name, KeyKind::kValue, nullptr, apply};
}
constexpr Key flag(const char* name, Apply apply) {
  return {name, KeyKind::kFlag, nullptr, apply};
}
constexpr Key config_switch(const char* name, const char* prefix) {
  return {name, KeyKind::kSwitch, prefix, nullptr};
}
constexpr Key switch_flag(const char* name, const char* prefix) {
  return {name, KeyKind::kSwitchFlag, prefix, nullptr};
}

// Every key in the order in which a line is tested.
const Key kKeys[] = {
    value("space", apply_space),
    config_switch("include", "-i"),
    config_switch("exclude", "-e"),
    config_switch("oinclude", "-o"),
    config_switch("such", ""),
    value("line1", set_cut_text<&Settings::line1, 79>),
    value("line2", set_cut_text<&Settings::line2, 79>),
    value("line3", set_cut_text<&Settings::line3, 79>),
    switch_flag("nolines", "-l"),
    switch_flag("filenamesuche", "-f"),
    value("btext", set_cut_text<&Settings::btext, 79>),
    value("etext", set_cut_text<&Settings::etext, 79>),
    config_switch("foundfile", "-d"),
    value("cmdfooter1", set_cmd_footer<0>),
    value("cmdfooter2", set_cmd_footer<1>),
    value("cmdfooter3", set_cmd_footer<2>),
    value("cmdfooter4", set_cmd_footer<3>),
    value("cmdfooter5", set_cmd_footer<4>),
    value("cmdfooter6", set_cmd_footer<5>),
    value("cmdfooter7", set_cmd_footer<6>),
    value("cmdfooter8", set_cmd_footer<7>),
    value("cmdfooter9", set_cmd_footer<8>),
    value("cmdfoote10", set_cmd_footer<9>),
    value("cmdfoote11", set_cmd_footer<10>),
    value("cmdfoote12", set_cmd_footer<11>),
    value("footer1_1", set_list_footer<0, 0>),
    value("footer1_2", set_list_footer<0, 1>),
    value("footer1_3", set_list_footer<0, 2>),
    value("footer1_4", set_list_footer<0, 3>),
    value("footer1_5", set_list_footer<0, 4>),
    value("footer1_6", set_list_footer<0, 5>),
    value("footer2_1", set_list_footer<1, 0>),
    value("footer2_2", set_list_footer<1, 1>),
    value("footer2_3", set_list_footer<1, 2>),
    value("footer2_4", set_list_footer<1, 3>),
    value("footer2_5", set_list_footer<1, 4>),
    value("footer2_6", set_list_footer<1, 5>),
    value("footer3_1", set_list_footer<2, 0>),
    value("footer3_2", set_list_footer<2, 1>),
    value("footer3_3", set_list_footer<2, 2>),
    value("footer3_4", set_list_footer<2, 3>),
    value("footer3_5", set_list_footer<2, 4>),
    value("footer3_6", set_list_footer<2, 5>),
    switch_flag("mask", "-!"),
    flag("delete_foundfile", set_flag<&Settings::delete_foundfile>),
    switch_flag("append_foundfile", "-a"),
    config_switch("areainclude", "-#i"),
    config_switch("areaexclude", "-#e"),
    config_switch("areasign", "-#="),
    switch_flag("showareanames", "-#n"),
    switch_flag("allareanameoutput", "-#a"),
    value("areanameline1", set_cut_text<&Settings::areanameline1, 101>),
    value("areanameline2", set_cut_text<&Settings::areanameline2, 101>),
    switch_flag("neufiles", "-n"),
    value("fileliste0", set_list_path<0>),
    value("fileliste1", set_list_path<1>),
    value("fileliste2", set_list_path<2>),
    value("fileliste3", set_list_path<3>),
    value("downloadcountersign", apply_counter_sign),
    flag("translate_nonascii", set_flag<&Settings::translate_nonascii>),
    flag("translate_umlaute", set_flag<&Settings::translate_umlaute>),
    flag("screenoutput", set_flag<&Settings::screenoutput>),
    flag("nobeep", set_flag<&Settings::nobeep>),
    value("editor", apply_editor),
    flag("force_errorlevel_0", set_flag<&Settings::force_errorlevel_0>),
    value("neufsign", apply_neufsign),
    flag("delete_downloadcounter", set_flag<&Settings::delete_downloadcounter>),
    flag("areacontrol", set_flag<&Settings::areacontrol>),
    flag("CMDFTREXTD", set_flag<&Settings::cmdftrextd>),
};
static_assert(std::size(kKeys) == 69);

bool key_matches(std::string_view line, std::string_view key) {
  if (line.size() < key.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i)
    if (upper_ascii(line[i]) != upper_ascii(key[i])) return false;
  return true;
}

bool append_config_switch(ConfigContext& p, std::string_view prefix, std::string_view value) {
  std::string entry(prefix);
  entry += value;
  return add_argument(p.args, entry, p.report);
}

// The file's end ends its last line as a line feed would.
bool at_end(std::FILE* file) {
  int c = std::getc(file);
  if (c == EOF) return true;
  std::ungetc(c, file);
  return false;
}

void translate_high_bytes(const TranslationTable& table, char* text, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i)
    if (static_cast<unsigned char>(text[i]) >= 128) text[i] = table.translate_char(text[i]);
}

template <std::size_t N>
void replace_unprintable(Text<N>& text, char replacement) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto b = static_cast<unsigned char>(text[i]);
    if (b < 32 || b > 126) text[i] = replacement;
  }
}

template <std::size_t N>
void expand_area_line(Text<N>& text) {
  std::string result;
  std::size_t line_feeds = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '@' && i + 1 < text.size() && text[i + 1] == '\\') {
      result += '\n';
      ++line_feeds;
      ++i;
    } else {
      result += text[i];
    }
  }
  // The visible text stays within 79 columns; each line feed adds one character.
  if (result.size() > 79 + line_feeds) result.resize(79 + line_feeds);
  text.assign_cut(result);
}

}  // namespace

bool apply_config_line(ConfigContext& config, std::string_view line, bool had_line_end) {
  for (const Key& key : kKeys) {
    if (!key_matches(line, key.name)) continue;
    std::size_t equals = line.find('=');
    bool has_value = equals != std::string_view::npos;
    ConfigLine config_line{has_value ? line.substr(equals + 1) : std::string_view(), had_line_end};
    switch (key.kind) {
      case KeyKind::kFlag:
        return key.apply(config, config_line);
      case KeyKind::kSwitchFlag:
        return append_config_switch(config, key.prefix, "");
      case KeyKind::kValue:
        // A value key on a line without '=' has no value: the line is ignored.
        return !has_value || key.apply(config, config_line);
      case KeyKind::kSwitch:
        return !has_value || append_config_switch(config, key.prefix, config_line.value);
    }
  }
  return true;
}

ConfigRead read_config(ConfigContext& config) {
  Settings& s = config.settings;
  if (s.config_stem.empty() || s.config_stem[0] == ' ') s.config_stem.assign("ZEB");

  std::string path;
  if (s.reload_config) {
    path = std::string(s.reload_config_path.view());
    s.reload_config = false;
  } else {
    path = locate_program_file(config.places, upper_file_part(std::string(s.config_stem.view()) +
                                                              std::string(kConfigExtension)));
  }
  path = upper_file_part(path);
  s.reload_config_path.assign_cut(upper_file_part(s.reload_config_path.view()));

  std::FILE* file = nullptr;
  struct stat st;
  if (s.config_path.assign(path)) {
    std::string found = find_file_any_case(path);
    if (::stat(found.c_str(), &st) == 0 && S_ISREG(st.st_mode))
      file = std::fopen(found.c_str(), "rb");
  }
  if (file == nullptr) {
    config.report.concerning("Gesuchter Config-Filename: ", path, "\n",
                             "*** Config-File nicht vorhanden bzw. fehlerhaft! ***\n");
    config.report.text(
        "Wenn KEIN Config-File verwendet werden soll, bitte Parameter '-c' angeben!!!\n");
    return ConfigRead::kMissing;
  }

  bool ok = read_config_lines(config, file);
  std::fclose(file);
  return ok ? ConfigRead::kRead : ConfigRead::kRefused;
}

bool read_config_lines(ConfigContext& config, std::FILE* file) {
  std::string piece;
  bool ok = true;
  while (ok && read_text_piece(file, piece)) {
    std::string_view line(piece);
    bool had_line_end = line.back() == '\n';
    if (had_line_end) {
      line.remove_suffix(1);
    } else {
      // A piece cut at 199 characters goes on in the next piece; only the last line of the
      // file ends without a line feed.
      had_line_end = at_end(file);
    }
    // Comments and empty lines (fewer than two characters with the line end) are skipped.
    if (!line.empty() && line[0] == ';') continue;
    if (line.size() + (had_line_end ? 1 : 0) < 2) continue;
    ok = apply_config_line(config, line, had_line_end);
  }
  if (ok && config.settings.translate_nonascii) sanitize_config_texts(config);
  return ok;
}

std::string translation_file_path(const FilePlaces& places) {
  return find_file_any_case(locate_program_file(places, "ZEBTRANS.LAT"));
}

void fill_translation_table(TranslationTable& table, const FilePlaces& places) {
  table.build_default_table();
  table.load_translation_file(translation_file_path(places));
}

void sanitize_config_texts(ConfigContext& config) {
  Settings& s = config.settings;
  fill_translation_table(config.translation, config.places);
  const TranslationTable& table = config.translation;
  auto translate = [&](OutputText& text) { translate_high_bytes(table, text.data(), text.size()); };
  translate(s.btext);
  translate(s.etext);
  for (auto& text : s.cmdfooter) translate(text);
  for (auto& set : s.footer)
    for (auto& text : set) translate(text);
  replace_unprintable(s.areanameline1, '/');
  replace_unprintable(s.areanameline2, '\\');
  replace_unprintable(s.line1, '-');
  replace_unprintable(s.line2, '-');
  replace_unprintable(s.line3, '-');
}

void expand_area_lines(Settings& settings) {
  expand_area_line(settings.areanameline1);
  expand_area_line(settings.areanameline2);
}

}  // namespace zeb
