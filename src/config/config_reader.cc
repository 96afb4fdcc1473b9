#include "config/config_reader.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "config/paths.h"
#include "driver/program.h"

namespace zeb {

namespace {

// How a key takes effect: flags need no value; value keys need an '='; switch keys append a
// config switch made of their prefix and the value.
enum class KeyKind { kFlag, kValue, kSwitch, kSwitchFlag };

struct ConfigLine {
  std::string_view value;
  bool had_line_end;
};

using Apply = bool (*)(Program&, const ConfigLine&);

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

OutputText& cmd_footer(Program& p, int i) { return p.settings.cmdfooter[static_cast<std::size_t>(i)]; }
OutputText& list_footer(Program& p, int set, int i) {
  return p.settings.footer[static_cast<std::size_t>(set)][static_cast<std::size_t>(i)];
}

#define CMD_FOOTER(key, i) \
  {key, KeyKind::kValue, nullptr, [](Program& p, const ConfigLine& l) { cmd_footer(p, i) = footer_value(l); return true; }}
#define LIST_FOOTER(key, set, i)                                        \
  {key, KeyKind::kValue, nullptr, [](Program& p, const ConfigLine& l) { \
     list_footer(p, set, i) = footer_value(l);                         \
     return true;                                                      \
   }}
#define FLAG(key, field) \
  {key, KeyKind::kFlag, nullptr, [](Program& p, const ConfigLine&) { p.settings.field = true; return true; }}
#define CUT_TEXT(key, field, n)                                                    \
  {key, KeyKind::kValue, nullptr, [](Program& p, const ConfigLine& l) {            \
     p.settings.field.assign_cut(l.value.substr(0, l.value.size() < n ? l.value.size() : n)); \
     return true;                                                                  \
   }}
#define LIST_PATH(key, i)                                               \
  {key, KeyKind::kValue, nullptr, [](Program& p, const ConfigLine& l) { \
     p.settings.fileliste[i].assign_cut(l.value);                      \
     return true;                                                      \
   }}

bool apply_space(Program& p, const ConfigLine& l) {
  // An empty value would leave the line end as the space character: the line is ignored.
  if (!l.value.empty()) p.settings.space = l.value[0];
  return true;
}

bool apply_counter_sign(Program& p, const ConfigLine& l) {
  // Both signs are needed; a shorter value is ignored.
  if (l.value.size() < 2) return true;
  p.settings.downloadcountersign = {l.value[0], l.value[1]};
  p.settings.kill_downloadcounter = true;
  return true;
}

bool apply_editor(Program& p, const ConfigLine& l) {
  if (!p.settings.editor.assign(l.value)) {
    refuse_parameter(p, l.value, "Parameter zu lang (max. 179 Zeichen)!\n");
    return false;
  }
  return true;
}

bool apply_neufsign(Program& p, const ConfigLine& l) {
  if (l.value.size() > Term::kCapacity) {
    refuse_parameter(p, l.value, "Parameter zu lang (max. 39 Zeichen)!\n");
    return false;
  }
  if (!p.settings.neufsign.add(l.value)) {
    refuse_parameter(p, l.value, "Zu viele Eintr\x84ge (max. 50)!\n");
    return false;
  }
  return true;
}

// Every key in the order in which a line is tested.
const Key kKeys[] = {
    {"space", KeyKind::kValue, nullptr, apply_space},
    {"include", KeyKind::kSwitch, "-i", nullptr},
    {"exclude", KeyKind::kSwitch, "-e", nullptr},
    {"oinclude", KeyKind::kSwitch, "-o", nullptr},
    {"such", KeyKind::kSwitch, "", nullptr},
    CUT_TEXT("line1", line1, 79),
    CUT_TEXT("line2", line2, 79),
    CUT_TEXT("line3", line3, 79),
    {"nolines", KeyKind::kSwitchFlag, "-l", nullptr},
    {"filenamesuche", KeyKind::kSwitchFlag, "-f", nullptr},
    CUT_TEXT("btext", btext, 79),
    CUT_TEXT("etext", etext, 79),
    {"foundfile", KeyKind::kSwitch, "-d", nullptr},
    CMD_FOOTER("cmdfooter1", 0),
    CMD_FOOTER("cmdfooter2", 1),
    CMD_FOOTER("cmdfooter3", 2),
    CMD_FOOTER("cmdfooter4", 3),
    CMD_FOOTER("cmdfooter5", 4),
    CMD_FOOTER("cmdfooter6", 5),
    CMD_FOOTER("cmdfooter7", 6),
    CMD_FOOTER("cmdfooter8", 7),
    CMD_FOOTER("cmdfooter9", 8),
    CMD_FOOTER("cmdfoote10", 9),
    CMD_FOOTER("cmdfoote11", 10),
    CMD_FOOTER("cmdfoote12", 11),
    LIST_FOOTER("footer1_1", 0, 0),
    LIST_FOOTER("footer1_2", 0, 1),
    LIST_FOOTER("footer1_3", 0, 2),
    LIST_FOOTER("footer1_4", 0, 3),
    LIST_FOOTER("footer1_5", 0, 4),
    LIST_FOOTER("footer1_6", 0, 5),
    LIST_FOOTER("footer2_1", 1, 0),
    LIST_FOOTER("footer2_2", 1, 1),
    LIST_FOOTER("footer2_3", 1, 2),
    LIST_FOOTER("footer2_4", 1, 3),
    LIST_FOOTER("footer2_5", 1, 4),
    LIST_FOOTER("footer2_6", 1, 5),
    LIST_FOOTER("footer3_1", 2, 0),
    LIST_FOOTER("footer3_2", 2, 1),
    LIST_FOOTER("footer3_3", 2, 2),
    LIST_FOOTER("footer3_4", 2, 3),
    LIST_FOOTER("footer3_5", 2, 4),
    LIST_FOOTER("footer3_6", 2, 5),
    {"mask", KeyKind::kSwitchFlag, "-!", nullptr},
    FLAG("delete_foundfile", delete_foundfile),
    {"append_foundfile", KeyKind::kSwitchFlag, "-a", nullptr},
    {"areainclude", KeyKind::kSwitch, "-#i", nullptr},
    {"areaexclude", KeyKind::kSwitch, "-#e", nullptr},
    {"areasign", KeyKind::kSwitch, "-#=", nullptr},
    {"showareanames", KeyKind::kSwitchFlag, "-#n", nullptr},
    {"allareanameoutput", KeyKind::kSwitchFlag, "-#a", nullptr},
    CUT_TEXT("areanameline1", areanameline1, 101),
    CUT_TEXT("areanameline2", areanameline2, 101),
    {"neufiles", KeyKind::kSwitchFlag, "-n", nullptr},
    LIST_PATH("fileliste0", 0),
    LIST_PATH("fileliste1", 1),
    LIST_PATH("fileliste2", 2),
    LIST_PATH("fileliste3", 3),
    {"downloadcountersign", KeyKind::kValue, nullptr, apply_counter_sign},
    FLAG("translate_nonascii", translate_nonascii),
    FLAG("translate_umlaute", translate_umlaute),
    FLAG("screenoutput", screenoutput),
    FLAG("nobeep", nobeep),
    {"editor", KeyKind::kValue, nullptr, apply_editor},
    FLAG("force_errorlevel_0", force_errorlevel_0),
    {"neufsign", KeyKind::kValue, nullptr, apply_neufsign},
    FLAG("delete_downloadcounter", delete_downloadcounter),
    FLAG("areacontrol", areacontrol),
    FLAG("CMDFTREXTD", cmdftrextd),
};

#undef CMD_FOOTER
#undef LIST_FOOTER
#undef FLAG
#undef CUT_TEXT
#undef LIST_PATH

bool key_matches(std::string_view line, std::string_view key) {
  if (line.size() < key.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i)
    if (upper_ascii(line[i]) != upper_ascii(key[i])) return false;
  return true;
}

bool append_config_switch(Program& p, std::string_view prefix, std::string_view value) {
  std::string entry(prefix);
  entry += value;
  if (p.args.size() >= ArgumentList::kMaxEntries) {
    refuse_parameter(p, entry, "Zu viele Parameter (max. 99)!\n");
    return false;
  }
  if (!p.args.add(entry)) {
    refuse_parameter(p, entry, "Parameter zu lang!\n");
    return false;
  }
  return true;
}

// Reads one piece of a line: at most 199 bytes, ending after the first LF.
bool read_piece(std::FILE* file, std::string& piece) {
  piece.clear();
  int c;
  while (piece.size() < 199 && (c = std::getc(file)) != EOF) {
    piece.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  return !piece.empty();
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

bool apply_config_line(Program& program, std::string_view line, bool had_line_end) {
  for (const Key& key : kKeys) {
    if (!key_matches(line, key.name)) continue;
    std::size_t equals = line.find('=');
    bool has_value = equals != std::string_view::npos;
    ConfigLine config_line{has_value ? line.substr(equals + 1) : std::string_view(), had_line_end};
    switch (key.kind) {
      case KeyKind::kFlag:
        return key.apply(program, config_line);
      case KeyKind::kSwitchFlag:
        return append_config_switch(program, key.prefix, "");
      case KeyKind::kValue:
        // A value key on a line without '=' has no value: the line is ignored.
        return !has_value || key.apply(program, config_line);
      case KeyKind::kSwitch:
        return !has_value || append_config_switch(program, key.prefix, config_line.value);
    }
  }
  return true;
}

bool read_config(Program& program) {
  Settings& s = program.settings;
  if (s.config_stem.empty() || s.config_stem[0] == ' ') s.config_stem.assign("ZEB");

  std::string path;
  if (s.reload_config) {
    path = std::string(s.reload_config_path.view());
    s.reload_config = false;
  } else {
    path = join_path(program.program_dir, std::string(s.config_stem.view()) + std::string(kConfigExtension));
  }
  path = upper_file_part(path);
  s.reload_config_path.assign_cut(upper_file_part(s.reload_config_path.view()));

  std::FILE* file = nullptr;
  struct stat st;
  if (s.config_path.assign(path)) {
    std::string found = find_file_any_case(path);
    if (::stat(found.c_str(), &st) == 0 && S_ISREG(st.st_mode)) file = std::fopen(found.c_str(), "rb");
  }
  if (file == nullptr) {
    write_title_line(program);
    program.out.write_text("Gesuchter Config-Filename: ");
    program.out.write_text(path);
    program.out.write_text("\n");
    error_beep(program);
    program.out.write_text("*** Config-File nicht vorhanden bzw. fehlerhaft! ***\n");
    program.out.write_text(
        "Wenn KEIN Config-File verwendet werden soll, bitte Parameter '-c' angeben!!!\n");
    return false;
  }

  std::string piece;
  bool ok = true;
  while (ok && read_piece(file, piece)) {
    bool had_line_end = piece.back() == '\n';
    std::string_view line(piece);
    if (had_line_end) {
      line.remove_suffix(1);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    }
    // Comments and empty lines (fewer than two characters with the line end) are skipped.
    if (!line.empty() && line[0] == ';') continue;
    if (line.size() + (had_line_end ? 1 : 0) < 2) continue;
    ok = apply_config_line(program, line, had_line_end);
  }
  std::fclose(file);
  if (ok && s.translate_nonascii) sanitize_config_texts(program);
  return ok;
}

std::string translation_file_path(const Program& program) {
  return find_file_any_case(join_path(program.program_dir, "ZEBTRANS.LAT"));
}

void fill_translation_table(Program& program) {
  program.translation.build_default_table();
  program.translation.load_translation_file(translation_file_path(program));
}

void sanitize_config_texts(Program& program) {
  Settings& s = program.settings;
  fill_translation_table(program);
  const TranslationTable& table = program.translation;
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

void expand_area_lines(Program& program) {
  expand_area_line(program.settings.areanameline1);
  expand_area_line(program.settings.areanameline2);
}

}  // namespace zeb
