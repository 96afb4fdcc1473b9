#include "base/settings.h"

#include <string>

#include "base/case_fold.h"

namespace zeb {

namespace {

OutputText repeated(char c) {
  return OutputText(std::string(79, c));
}

AreaNameLine default_area_name_line() {
  return AreaNameLine(std::string(79, '-') + std::string(23, ' '));
}

}  // namespace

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

Settings::Settings()
    : suchdatei(std::string(158, ' ')),
      line1(repeated('=')),
      line2(repeated('-')),
      line3(repeated('=')),
      btext(off_text()),
      etext(off_text()),
      areanameline1(default_area_name_line()),
      areanameline2(default_area_name_line()) {
  for (auto& text : cmdfooter) text = off_text();
  for (auto& set : footer)
    for (auto& text : set) text = off_text();
  for (auto& text : footer_slots) text = off_text();
}

bool ArgumentList::add(std::string_view s) {
  if (count_ >= kMaxEntries || s.size() > Entry::kCapacity) return false;
  entries_[count_++].assign(s);
  return true;
}

void ArgumentList::clear() {
  for (std::size_t i = 0; i < count_; ++i) entries_[i].clear();
  count_ = 0;
}

void apply_list_footers(Settings& settings, const OutputText* set, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const OutputText& text = set[i];
    settings.footer_slots[i] = (!text.empty() && text[0] == '\n') ? OutputText("OFF") : text;
  }
}

}  // namespace zeb
