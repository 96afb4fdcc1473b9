#include "config/settings_reset.h"

#include "base/config_keys.h"
#include "base/settings.h"
#include "base/translation.h"

namespace zeb {

void reset_settings(Settings& settings, ArgumentList& args, TranslationTable& translation) {
  Settings& s = settings;
  for (const ConfigKey& key : kConfigKeys) apply_preset(s, key, key.reset);
  // What follows from the keys and the command line.
  s.output_to_file = false;
  s.list_choice = 0;
  s.kill_downloadcounter = false;
  args.clear();
  // The translation file's path is worked out afresh whenever the table is filled.
  translation.clear();
}

}  // namespace zeb
