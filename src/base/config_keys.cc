/*
 * Turns a preset into text and stores it in whatever type of field a key names. The visit in
 * apply_preset picks the put overload for that type; flags, counter signs and lists ignore the
 * text and are just cleared.
 */
#include "base/config_keys.h"

namespace zeb {

namespace {

void put(bool& flag, std::string_view) {
  flag = false;
}
void put(char& c, std::string_view text) {
  c = text.empty() ? '\0' : text[0];
}
void put(CounterSign& signs, std::string_view) {
  signs = {};
}
template <std::size_t N>
void put(Text<N>& field, std::string_view text) {
  field.assign_cut(text);
}
template <std::size_t Count, std::size_t Len>
void put(TextList<Count, Len>& list, std::string_view) {
  list.clear();
}

}  // namespace

std::string preset_text(Preset preset) {
  const std::string dashes(79, '-');
  switch (preset) {
    case Preset::kOffText:
      return std::string(off_text().view());
    case Preset::kOff:
      return "OFF";
    case Preset::kEquals:
      return std::string(79, '=');
    case Preset::kDashes:
      return dashes;
    case Preset::kAreaRule:
      return dashes + std::string(23, ' ');
    case Preset::kAreaRuleCut:
      return dashes + ' ';
    case Preset::kEdit:
      return "edit";
    case Preset::kUnderscore:
      return "_";
    case Preset::kNone:
    case Preset::kSame:
    case Preset::kKeep:
      break;
  }
  return "";
}

void apply_preset(Settings& settings, const ConfigKey& key, Preset preset) {
  // Must return before preset_text, whose empty text for kKeep would clear the field.
  if (preset == Preset::kKeep) return;
  // One step is enough: presets_fit rejects at compile time a start value that is itself kSame or
  // kKeep.
  if (preset == Preset::kSame) preset = key.start;
  const std::string text = preset_text(preset);
  std::visit([&](const auto& field) { put(field(settings), text); }, key.field);
}

}  // namespace zeb
