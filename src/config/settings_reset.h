// Puts the settings back to their defaults before another config file is read in a new
// driver cycle (the reload the mask asks for).
#pragma once

namespace zeb {

class ArgumentList;
class TranslationTable;
struct Settings;

// Resets the settings, the argument list and the translation table. The fields of the config
// keys take their reset values (nobeep, downloadcountersign, editor, filenamesuche and
// nolines are kept); of the others, what the next cycle sets again or must carry over is
// kept: print_footers, mask_file, suchdatei, program_path, config_stem,
// config_path, reload_config and reload_config_path.
void reset_settings(Settings& settings, ArgumentList& args, TranslationTable& translation);

}  // namespace zeb
