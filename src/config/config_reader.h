// The config file: KEY=VALUE lines applied directly or turned into switches behind the
// command line's own.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "base/fault.h"

namespace zeb {

class ArgumentList;
struct FilePlaces;
class TranslationTable;
struct Settings;

// What reading a config file works on: the settings its value lines set, the argument list
// its switch lines go to, the translation table (filled to clean the texts read), the
// places of the program's files.
struct ConfigContext {
  Settings& settings;
  ArgumentList& args;
  TranslationTable& translation;
  const FilePlaces& places;
};

// Locates, opens and reads the config file. The fault, if any: the file cannot be opened
// (kConfigMissing: the run ends without a search) or a line was refused (kParameter: the
// process ends with status 1).
std::optional<Fault> read_config(ConfigContext& config);

// Reads and applies the lines of an open config file, then cleans the output texts. The
// refusal of a line ends the reading.
std::optional<Fault> read_config_lines(ConfigContext& config, std::FILE* file);

// Applies one config line (without its line end) as the reader does; the refusal, if any.
std::optional<Fault> apply_config_line(ConfigContext& config, std::string_view line,
                                       bool had_line_end);

// Replaces bytes the output cannot show in the texts taken from the config file.
void sanitize_config_texts(ConfigContext& config);

// Turns "@\" pairs of the area-name lines into line feeds.
void expand_area_lines(Settings& settings);

// The path of the translation file, looked for where the config file is.
std::string translation_file_path(const FilePlaces& places);

// Fills the translation table: the built-in pairs, replaced by the translation file's.
void fill_translation_table(TranslationTable& table, const FilePlaces& places);

}  // namespace zeb
