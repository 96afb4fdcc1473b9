// Turns the bytes a terminal sends for keys into the console's key codes: a character key
// gives its code page 437 code, a key without a character gives 0 and then its PC scan
// code. Pure: bytes and the time since they arrived go in, codes come out.
#pragma once

#include <deque>
#include <string>
#include <string_view>

namespace zeb {

// Where terminals disagree about the same bytes: rxvt sends CSI 25~ to 34~ for Shift+F3 to
// Shift+F10, the Linux console and the VT220 keymaps for Shift+F1 to Shift+F8.
enum class KeyDialect { kStandard, kRxvt };

class KeyDecoder {
 public:
  // A lone Esc is told from the start of a sequence by this much silence after it.
  static constexpr int kEscTimeoutMs = 40;

  explicit KeyDecoder(KeyDialect dialect = KeyDialect::kStandard) : dialect_(dialect) {}

  // Bytes as they came from the terminal, several keys at once or part of one.
  void feed(std::string_view bytes) { input_.append(bytes); }

  // Decodes what the input holds. idle_ms is the time since the last bytes arrived: an Esc
  // or an unfinished sequence that has waited kEscTimeoutMs is resolved (a lone Esc, Alt+O,
  // Alt+[) or dropped. True when a code is ready.
  bool ready(int idle_ms);
  // The next code; only after ready() gave true.
  int take();
  // Bytes wait for more (an Esc or part of a sequence) and no code is ready.
  bool waiting_for_more() const { return codes_.empty() && !input_.empty(); }

 private:
  void decode_one(int idle_ms);

  KeyDialect dialect_;
  std::string input_;
  std::deque<int> codes_;
};

}  // namespace zeb
