// The config file: KEY=VALUE lines applied directly or turned into switches behind the
// command line's own.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace zeb {

class ArgumentList;
class ErrorReport;
struct FilePlaces;
class TranslationTable;
struct Settings;

// What reading a config file works on: the settings its value lines set, the argument list
// its switch lines go to, the translation table (filled to clean the texts read), the
// places of the program's files, and where a refused line is reported.
struct ConfigContext {
  Settings& settings;
  ArgumentList& args;
  TranslationTable& translation;
  const FilePlaces& places;
  ErrorReport& report;
};

enum class ConfigRead {
  kRead,
  kMissing,  // the file cannot be opened (reported): the run ends without a search
  kRefused,  // a line was refused (reported): the process ends with status 1
};

// Locates, opens and reads the config file.
ConfigRead read_config(ConfigContext& config);

// Reads and applies the lines of an open config file, then cleans the output texts. False
// when a line was refused.
bool read_config_lines(ConfigContext& config, std::FILE* file);

// Applies one config line (without its line end) as the reader does.
// False when the line was refused (the report is written).
bool apply_config_line(ConfigContext& config, std::string_view line, bool had_line_end);

// Replaces bytes the output cannot show in the texts taken from the config file.
void sanitize_config_texts(ConfigContext& config);

// Turns "@\" pairs of the area-name lines into line feeds.
void expand_area_lines(Settings& settings);

// The path of the translation file, looked for where the config file is.
std::string translation_file_path(const FilePlaces& places);

// Fills the translation table: the built-in pairs, replaced by the translation file's.
void fill_translation_table(TranslationTable& table, const FilePlaces& places);

}  // namespace zeb
