/*
 * Reads the config file and turns its lines into settings and arguments. read_config picks and
 * opens the file, read_config_lines cuts it into lines, and apply_config_line compares the start
 * of each line with the rows of kConfigKeys; the row's kind decides what happens to the value. An
 * empty result means go on, and the first refusal ends the reading. Texts are cleaned once after
 * the last line, if the settings ask for it. expand_area_lines is a separate step for after that
 * cleaning, which would replace its line feeds.
 */
#include "config/config_reader.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <variant>

#include "base/case_fold.h"
#include "base/config_keys.h"
#include "base/settings.h"
#include "base/translation.h"
#include "config/paths.h"

namespace zeb {

namespace {

// value points into the piece being read and is good only until the next one; footers are the only
// values that use had_line_end.
struct ConfigLine {
  std::string_view value;
  bool had_line_end;
};

// The field of the key's row; the table's own check makes sure that it is a T.
template <typename T>
T& field_of(Settings& settings, const ConfigKey& key) {
  return std::get<FieldRef<T>>(key.field)(settings);
}

OutputText footer_value(const ConfigLine& line) {
  std::string text(line.value);
  // Added before the text is cut to its size: a value of 78 characters keeps the line feed, one of
  // 79 loses it.
  if (line.had_line_end) text += '\n';
  return OutputText(text);
}

void set_cut_text(Settings& settings, const ConfigKey& key, std::string_view value) {
  std::visit(
      [&](const auto& field) {
        // std::visit compiles this for each type a field can have, so types without assign_cut
        // need this test and are left alone.
        if constexpr (requires { field(settings).assign_cut(value); })
          field(settings).assign_cut(value.substr(0, key.cut));
      },
      key.field);
}

void apply_space(ConfigContext& p, const ConfigKey& key, const ConfigLine& l) {
  // An empty value would leave the line end as the space character: the line is ignored.
  if (!l.value.empty()) field_of<char>(p.settings, key) = l.value[0];
}

void apply_counter_sign(ConfigContext& p, const ConfigKey& key, const ConfigLine& l) {
  // Both signs are needed; a shorter value is ignored.
  if (l.value.size() < 2) return;
  field_of<CounterSign>(p.settings, key) = {l.value[0], l.value[1]};
  p.settings.kill_downloadcounter = true;
}

// The value is copied, because the fault outlives the buffer the line was read into.
Fault refusal(std::string_view value, std::string why) {
  return Fault{Fault::What::kParameter, std::string(value), std::move(why)};
}

std::optional<Fault> apply_editor(ConfigContext& p, const ConfigKey& key, const ConfigLine& l) {
  if (!field_of<ListPath>(p.settings, key).assign(l.value))
    return refusal(l.value, "Parameter zu lang (max. 179 Zeichen)!\n");
  return std::nullopt;
}

std::optional<Fault> apply_neufsign(ConfigContext& p, const ConfigKey& key, const ConfigLine& l) {
  // Checked before add, so that a failing add can be reported as a full list.
  if (l.value.size() > Term::kCapacity)
    return refusal(l.value, "Parameter zu lang (max. 39 Zeichen)!\n");
  if (!field_of<TextList<50>>(p.settings, key).add(l.value))
    return refusal(l.value, "Zu viele Eintr\x84ge (max. 50)!\n");
  return std::nullopt;
}

// Compares only the start of the line, in either letter case: "suchen=z" matches the key "such".
bool key_matches(std::string_view line, std::string_view key) {
  if (line.size() < key.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i)
    if (upper_ascii(line[i]) != upper_ascii(key[i])) return false;
  return true;
}

std::optional<Fault> append_config_switch(ConfigContext& p, std::string_view prefix,
                                          std::string_view value) {
  std::string entry(prefix);
  entry += value;
  return add_argument(p.args, entry);
}

// The file's end ends its last line as a line feed would.
bool at_end(std::FILE* file) {
  int c = std::getc(file);
  if (c == EOF) return true;
  std::ungetc(c, file);
  return false;
}

// Control characters are left alone, which keeps the line feed at the end of a footer.
void translate_high_bytes(const TranslationTable& table, char* text, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i)
    if (static_cast<unsigned char>(text[i]) >= 128) text[i] = table.translate_char(text[i]);
}

char unprintable_as(Clean clean) {
  switch (clean) {
    case Clean::kAsSlash:
      return '/';
    case Clean::kAsBackslash:
      return '\\';
    default:
      return '-';
  }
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
    // An '@' at the very end has no partner and stays: "a@b@@\c@" becomes "a@b@", a line feed and
    // "c@".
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

std::optional<Fault> apply_config_line(ConfigContext& config, std::string_view line,
                                       bool had_line_end) {
  // The first matching row wins and every case returns, so the order of the table matters where
  // one key begins another.
  for (const ConfigKey& key : kConfigKeys) {
    if (!key_matches(line, key.name)) continue;
    // The first '=' counts: "btext=x=y" gives "x=y", and in "line2 =abc" the blank before it does
    // no harm.
    const std::size_t equals = line.find('=');
    // A key with a value on a line without '=' has no value: the line is ignored.
    const bool has_value = equals != std::string_view::npos;
    const ConfigLine l{has_value ? line.substr(equals + 1) : std::string_view(), had_line_end};
    Settings& s = config.settings;
    switch (key.read) {
      // The value is not looked at: "nobeep=0" sets the flag as well.
      case Read::kFlag:
        field_of<bool>(s, key) = true;
        return std::nullopt;
      case Read::kSwitchFlag:
        return append_config_switch(config, key.prefix, "");
      case Read::kSwitch:
        if (!has_value) return std::nullopt;
        return append_config_switch(config, key.prefix, l.value);
      case Read::kText:
        if (has_value) set_cut_text(s, key, l.value);
        return std::nullopt;
      case Read::kFooter:
        if (has_value) field_of<OutputText>(s, key) = footer_value(l);
        return std::nullopt;
      case Read::kSpace:
        if (has_value) apply_space(config, key, l);
        return std::nullopt;
      case Read::kCounterSign:
        if (has_value) apply_counter_sign(config, key, l);
        return std::nullopt;
      case Read::kEditor:
        if (!has_value) return std::nullopt;
        return apply_editor(config, key, l);
      case Read::kNeufsign:
        if (!has_value) return std::nullopt;
        return apply_neufsign(config, key, l);
    }
  }
  return std::nullopt;
}

std::optional<Fault> read_config(ConfigContext& config) {
  Settings& s = config.settings;
  if (s.config_stem.empty() || s.config_stem[0] == ' ') s.config_stem.assign("ZEB");

  std::string path;
  if (s.reload_config) {
    path = std::string(s.reload_config_path.view());
    // The stored path serves one reading; with the flag cleared, the next call looks for the file
    // by its stem again.
    s.reload_config = false;
  } else {
    // The extension is added even to a stem that has one: "mycfg.txt" leads to MYCFG.TXT.ZEB.
    path = locate_program_file(config.places, upper_file_part(std::string(s.config_stem.view()) +
                                                              std::string(kConfigExtension)));
  }
  path = upper_file_part(path);
  s.reload_config_path.assign_cut(upper_file_part(s.reload_config_path.view()));

  std::FILE* file = nullptr;
  struct stat st;
  // A path too long for the field is not tried and counts as a missing file. config_path keeps the
  // upper-case name even when the file found is spelled otherwise.
  if (s.config_path.assign(path)) {
    std::string found = find_file_any_case(path);
    // Opening a directory for reading can succeed, so only a regular file is accepted.
    if (::stat(found.c_str(), &st) == 0 && S_ISREG(st.st_mode))
      file = std::fopen(found.c_str(), "rb");
  }
  if (file == nullptr) return Fault{Fault::What::kConfigMissing, path};

  std::optional<Fault> fault = read_config_lines(config, file);
  std::fclose(file);
  return fault;
}

std::optional<Fault> read_config_lines(ConfigContext& config, std::FILE* file) {
  std::string piece;
  std::optional<Fault> fault;
  while (!fault && read_text_piece(file, piece)) {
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
    fault = apply_config_line(config, line, had_line_end);
  }
  // Done after the whole file, so translate_nonascii may stand on any line. After a refusal the
  // texts stay as read.
  if (!fault && config.settings.translate_nonascii) sanitize_config_texts(config);
  return fault;
}

std::string translation_file_path(const FilePlaces& places) {
  return find_file_any_case(locate_program_file(places, "ZEBTRANS.LAT"));
}

void fill_translation_table(TranslationTable& table, const FilePlaces& places) {
  // The built-in pairs go in first because a translation file that cannot be read leaves the table
  // as it is.
  table.build_default_table();
  table.load_translation_file(translation_file_path(places));
}

void sanitize_config_texts(ConfigContext& config) {
  fill_translation_table(config.translation, config.places);
  const TranslationTable& table = config.translation;
  // This goes over the current texts of the rows, so defaults the file did not touch are cleaned
  // too.
  for (const ConfigKey& key : kConfigKeys) {
    if (key.clean == Clean::kKeep) continue;
    std::visit(
        [&](const auto& field) {
          if constexpr (requires { field(config.settings).view(); }) {
            auto& text = field(config.settings);
            if (key.clean == Clean::kTranslate)
              translate_high_bytes(table, text.data(), text.size());
            else
              replace_unprintable(text, unprintable_as(key.clean));
          }
        },
        key.field);
  }
}

void expand_area_lines(Settings& settings) {
  expand_area_line(settings.areanameline1);
  expand_area_line(settings.areanameline2);
}

}  // namespace zeb
