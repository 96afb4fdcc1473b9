// Test support for the mask's screens: a program on memory channels and a scripted screen
// console whose key script can take snapshots of the screen between keys.
#pragma once

#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/settings.h"
#include "base/translation.h"
#include "console/glyphs.h"
#include "console/keys.h"
#include "console/screen_model.h"
#include "mask/input_mask.h"
#include "output/channel.h"

namespace zeb::test {

// A pseudo key that takes a snapshot of the screen when the screen asks for the next key.
inline constexpr KeyCode kSnap = -1;

struct Snapshot {
  ScreenModel model;
  TextInfo info;
};

// con_getch codes from KeyCodes; a snapshot is taken where kSnap stands. When the script is
// used up every read gives Esc, so that a screen under test always ends.
class SnapshotKeys : public KeySource {
 public:
  void press(std::initializer_list<KeyCode> keys) {
    for (KeyCode k : keys) press(k);
  }
  void press(KeyCode k) {
    if (k == kSnap) {
      codes_.push_back(kSnap);
    } else if (k < 256) {
      codes_.push_back(k);
    } else if (k == kKeyCtrlE || k == kKeyTab || k == kKeyCtrlEnter || k == kKeyCtrlO ||
               k == kKeyCtrlS) {
      codes_.push_back(k & 0xFF);
    } else {
      codes_.push_back(0);
      codes_.push_back(k == kKeyIns || k == kKeyDel ? k - 1000 : k == kKeyF8 ? 0x42 : k >> 8);
    }
  }
  void type(std::string_view text) {
    for (char c : text) codes_.push_back(static_cast<unsigned char>(c));
  }
  void watch(const ScreenConsole* con) { con_ = con; }

  int next_code() override {
    take_snapshots();
    if (codes_.empty()) return 27;
    const int code = codes_.front();
    codes_.pop_front();
    return code;
  }
  bool code_waiting() override {
    take_snapshots();
    return !codes_.empty();
  }
  std::size_t left() const { return codes_.size(); }

  std::vector<Snapshot> shots;

 private:
  void take_snapshots() {
    while (!codes_.empty() && codes_.front() == kSnap) {
      codes_.pop_front();
      shots.push_back({con_->model(), con_->con_text_info()});
    }
  }

  std::deque<int> codes_;
  const ScreenConsole* con_ = nullptr;
};

// The glyphs of n cells from column, row of the screen, as UTF-8.
inline std::string cells(const ScreenModel& model, int column, int row, int n) {
  std::string text;
  for (int c = column; c < column + n; ++c) text += glyph_utf8(model.cell(c, row).ch);
  return text;
}

struct MaskRig {
  MaskRig() { keys.watch(&con); }

  const Snapshot& shot(std::size_t i) const { return keys.shots.at(i); }
  std::string cells_at(std::size_t shot_index, int column, int row, int n) const {
    return cells(shot(shot_index).model, column, row, n);
  }
  int attr_at(std::size_t shot_index, int column, int row) const {
    return shot(shot_index).model.cell(column, row).attr;
  }

  std::string out_text, err_text;
  Channel out{&out_text, LineEnds::kCrLf};
  Channel err{&err_text, LineEnds::kLf};
  SnapshotKeys keys;
  ScreenConsole con{keys};
  Settings settings;
  ArgumentList args;
  TranslationTable translation;
  // What the mask works on, as the program hands it over.
  MaskContext program{settings, args, translation, con};
};

}  // namespace zeb::test
