// The config file: KEY=VALUE lines applied directly or turned into switches behind the
// command line's own.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace zeb {

struct Program;

// Locates, opens and reads the config file. False when it cannot be opened (the report is
// written) or a line was refused (run.end_process is then set).
bool read_config(Program& program);

// Reads and applies the lines of an open config file, then cleans the output texts.
bool read_config_lines(Program& program, std::FILE* file);

// Applies one config line (without its line end) as the reader does.
// False when the line was refused (the report is written, run.end_process set).
bool apply_config_line(Program& program, std::string_view line, bool had_line_end);

// Replaces bytes the output cannot show in the texts taken from the config file.
void sanitize_config_texts(Program& program);

// Turns "@\" pairs of the area-name lines into line feeds.
void expand_area_lines(Program& program);

// The path of the translation file beside the program.
std::string translation_file_path(const Program& program);

// Fills the translation table: the built-in pairs, replaced by the translation file's.
void fill_translation_table(Program& program);

}  // namespace zeb
