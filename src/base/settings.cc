/*
 * Presets a new Settings from the kConfigKeys rows, builds and recognises the OFF text and fills
 * the argument list.
 */
#include "base/settings.h"

#include <string>

#include "base/case_fold.h"
#include "base/config_keys.h"

namespace zeb {

// 3 + 76 characters fill the 79 of an OutputText exactly.
OutputText off_text() {
  return OutputText("OFF" + std::string(76, ' '));
}

bool is_off(std::string_view text) {
  return text.size() >= 3 && upper_ascii(text[0]) == 'O' && upper_ascii(text[1]) == 'F' &&
         upper_ascii(text[2]) == 'F';
}

bool starts_with_of(std::string_view text) {
  return text.size() >= 2 && upper_ascii(text[0]) == 'O' && upper_ascii(text[1]) == 'F';
}

Settings::Settings() : suchdatei(std::string(158, ' ')) {
  for (const ConfigKey& key : kConfigKeys) apply_preset(*this, key, key.start);
}

bool ArgumentList::add(std::string_view s) {
  // Both limits are tested before count_ moves, so the assign below cannot fail.
  if (count_ >= kMaxEntries || s.size() > Entry::kCapacity) return false;
  entries_[count_++].assign(s);
  return true;
}

void ArgumentList::clear() {
  // Entries from count_ on are already empty.
  for (std::size_t i = 0; i < count_; ++i) entries_[i].clear();
  count_ = 0;
}

}  // namespace zeb
