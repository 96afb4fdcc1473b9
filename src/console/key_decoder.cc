/*
 * Decodes terminal input in two steps: parse turns the front of the input into a Parse, which says
 * how many bytes it covers and whether they are a key, something to drop or the start of something
 * longer, and codes_of turns a key with its modifiers into console codes. KeyDecoder keeps the
 * undecoded bytes and the finished codes between calls. An unfinished sequence stays in the input
 * and is parsed again from its first byte when more arrives, so the parsing functions hold no
 * state. Silence of kEscTimeoutMs settles input that stays unfinished.
 */
#include "console/key_decoder.h"

#include <string_view>
#include <vector>

#include "console/glyphs.h"

namespace zeb {
namespace {

constexpr char kEsc = '\x1b';
constexpr int kShift = 1, kAlt = 2, kCtrl = 4;

// Keys without a character. F1 to F12 are 1 to 12.
enum Name {
  kCharacter = 0,
  kF1 = 1,
  // From here on a name minus kF11 is the row in kScans, so the two lists have to keep the same
  // order and length.
  kF11 = 11,
  kF12 = 12,
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPgUp,
  kPgDn,
  kIns,
  kDel
};

struct Key {
  int name = kCharacter;
  int ch = 0;  // code page 437 code of a character key
  int mods = 0;
};

// used is the number of input bytes to remove. It is 0 for kMore and above 0 for the others, which
// is how ready() tells progress from waiting.
struct Parse {
  enum Status { kKey, kDrop, kMore } status;
  std::size_t used = 0;
  Key key = {};
};

Parse key(std::size_t used, int name, int mods = 0) {
  return {Parse::kKey, used, {name, 0, mods}};
}
Parse character(std::size_t used, int ch, int mods = 0) {
  return {Parse::kKey, used, {kCharacter, ch, mods}};
}
Parse drop(std::size_t used) {
  return {Parse::kDrop, used};
}
Parse more() {
  return {Parse::kMore, 0};
}

// PC scan codes of a key alone and with Shift, Ctrl or Alt (Alt wins over Ctrl over Shift).
struct Scans {
  int plain, shift, ctrl, alt;
};

// F11 onwards, in the order of Name.
constexpr Scans kScans[] = {
    {0x85, 0x87, 0x89, 0x8B},  // F11
    {0x86, 0x88, 0x8A, 0x8C},  // F12
    {0x48, 0x48, 0x8D, 0x98},  // Up
    {0x50, 0x50, 0x91, 0xA0},  // Down
    {0x4B, 0x4B, 0x73, 0x9B},  // Left
    {0x4D, 0x4D, 0x74, 0x9D},  // Right
    {0x47, 0x47, 0x77, 0x97},  // Home
    {0x4F, 0x4F, 0x75, 0x9F},  // End
    {0x49, 0x49, 0x84, 0x99},  // PgUp
    {0x51, 0x51, 0x76, 0xA1},  // PgDn
    {0x52, 0x52, 0x92, 0xA2},  // Ins
    {0x53, 0x53, 0x93, 0xA3},  // Del
};

// F1 to F10 have consecutive scan codes in the four columns, so an offset is enough: F5 has i = 4
// and gives 0x3F alone and 0x58 with Shift.
Scans scans_of(int name) {
  if (name >= kF11) return kScans[name - kF11];
  const int i = name - kF1;
  return {0x3B + i, 0x54 + i, 0x5E + i, 0x68 + i};
}

// The scan code of Alt with a character key, 0 when the PC has none.
int alt_scan(int ch) {
  static constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  // The scan code of the first letter in each row; the rest count up along the keyboard. For c,
  // the third of its row, 0x2C + 2 gives 0x2E.
  static constexpr int kRowStart[] = {0x10, 0x1E, 0x2C};
  const int lower = ch >= 'A' && ch <= 'Z' ? ch + 32 : ch;
  for (int r = 0; r < 3; ++r) {
    const std::size_t at = kRows[r].find(static_cast<char>(lower));
    if (lower < 128 && at != std::string_view::npos) return kRowStart[r] + static_cast<int>(at);
  }
  if (ch >= '1' && ch <= '9') return 0x78 + (ch - '1');
  static constexpr std::string_view kOthers = "0-=\x1b\r\n\b\t[];'`\\,./";
  static constexpr int kOtherScans[] = {0x81, 0x82, 0x83, 0x01, 0x1C, 0x1C, 0x0E, 0xA5, 0x1A,
                                        0x1B, 0x27, 0x28, 0x29, 0x2B, 0x33, 0x34, 0x35};
  const std::size_t at = kOthers.find(static_cast<char>(ch));
  return ch < 128 && at != std::string_view::npos ? kOtherScans[at] : 0;
}

std::vector<int> ctrl_character(int ch) {
  if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) return {ch & 0x1F};
  switch (ch) {
    case '\r':
      return {10};  // Ctrl+Enter
    case '\t':
      return {0, 0x94};
    case '[':
      return {27};
    case '\\':
      return {28};
    case ']':
      return {29};
    case '^':
    case '6':
      return {30};
    case '_':
    case '-':
      return {31};
    case '@':
    case ' ':
    case '2':
      return {};  // NUL would read as the start of a scan code
    default:
      return {ch};
  }
}

// An empty result means the key is swallowed. With several modifiers the first test that fits
// decides, Alt before Ctrl before Shift, for characters as for named keys.
std::vector<int> codes_of(const Key& k) {
  if (k.name != kCharacter) {
    const Scans s = scans_of(k.name);
    const int scan = k.mods & kAlt     ? s.alt
                     : k.mods & kCtrl  ? s.ctrl
                     : k.mods & kShift ? s.shift
                                       : s.plain;
    return {0, scan};
  }
  if (k.mods & kAlt) {
    if (k.ch == ' ') return {' '};
    const int scan = alt_scan(k.ch);
    return scan ? std::vector<int>{0, scan} : std::vector<int>{};
  }
  if (k.mods & kCtrl) return ctrl_character(k.ch);
  if (k.mods & kShift) {
    if (k.ch == '\t') return {0, 0x0F};
    if (k.ch >= 'a' && k.ch <= 'z') return {k.ch - 32};
  }
  return {k.ch};
}

// A Unicode character as a key: control glyphs never stand for control keys.
Parse unicode_key(std::size_t used, long code, int mods) {
  if (code == 127 || code == 8) return character(used, 8, mods);
  if (code == '\r' || code == '\t' || code == kEsc)
    return character(used, static_cast<int>(code), mods);
  if (code >= 0x20 && code < 0x80) return character(used, static_cast<int>(code), mods);
  // Glyphs of the bytes below 0x20 are dropped here: U+263A maps to byte 1, which would read as
  // Ctrl+A.
  const int byte = code > 0x7F && code <= 0x10FFFF ? glyph_byte(static_cast<char32_t>(code)) : -1;
  return byte >= 0x20 ? character(used, byte, mods) : drop(used);
}

Parse parse_plain(std::string_view s) {
  const auto b = static_cast<unsigned char>(s[0]);
  if (b == 0x7F || b == 0x08) return character(1, 8);
  // A 0 in the codes announces a scan code, so a NUL byte can't be passed on.
  if (b == 0) return drop(1);
  if (b < 0x80) return character(1, b);
  const Utf8Char u = next_utf8_char(s);
  if (u.length == 0) return more();
  if (u.length < 0) return drop(1);
  return unicode_key(static_cast<std::size_t>(u.length), static_cast<long>(u.code), 0);
}

// The numbers of a parameter string "1;5" (sub-parameters after ':' left out).
std::vector<int> numbers(std::string_view params) {
  // Starts with one 0, so callers may read n[0] even for an empty string; 1;5 gives 1 and 5.
  std::vector<int> result(1, 0);
  bool sub = false;
  for (char c : params) {
    if (c == ';') {
      result.push_back(0);
      sub = false;
    } else if (c == ':') {
      sub = true;
    } else if (c >= '0' && c <= '9' && !sub && result.back() < 100000) {
      // The test above stops taking digits once the value reaches 100000, so it stays at or below
      // 999999 and can't overflow.
      result.back() = result.back() * 10 + (c - '0');
    }
  }
  return result;
}

// Modifier parameter m = 1 + Shift 1 + Alt 2 + Ctrl 4 (+ Meta 8, taken as Alt).
int modifiers(int m) {
  if (m < 2) return 0;
  const int bits = m - 1;
  return (bits & 7) | (bits & 8 ? kAlt : 0);
}

int letter_name(char final) {
  switch (final) {
    case 'A':
      return kUp;
    case 'B':
      return kDown;
    case 'C':
      return kRight;
    case 'D':
      return kLeft;
    case 'H':
      return kHome;
    case 'F':
      return kEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return kF1 + (final - 'P');
    default:
      return -1;
  }
}

// CSI n ~ and rxvt's CSI n $ ^ @: the key of n, Shift added for the shifted F-key numbers.
int tilde_name(int n, KeyDialect dialect, int& mods) {
  switch (n) {
    case 1:
    case 7:
      return kHome;
    case 2:
      return kIns;
    case 3:
      return kDel;
    case 4:
    case 8:
      return kEnd;
    case 5:
      return kPgUp;
    case 6:
      return kPgDn;
    case 23:
      return kF11;
    case 24:
      return kF12;
    default:
      break;
  }
  if (n >= 11 && n <= 15) return kF1 + (n - 11);
  if (n >= 17 && n <= 21) return kF1 + 5 + (n - 17);
  static constexpr int kShifted[] = {25, 26, 28, 29, 31, 32, 33, 34};
  for (int i = 0; i < 8; ++i) {
    if (kShifted[i] == n) {
      mods |= kShift;
      // The place in kShifted counts from F1, or from F3 on rxvt: 25 is Shift+F1 or Shift+F3, 34
      // is Shift+F8 or Shift+F10.
      return kF1 + i + (dialect == KeyDialect::kRxvt ? 2 : 0);
    }
  }
  return -1;
}

Parse csi_key(std::string_view params, char final, std::size_t used, KeyDialect dialect) {
  if (!params.empty() && params[0] >= '<') return drop(used);  // private: a report, no key
  const std::vector<int> n = numbers(params);
  int mods = n.size() >= 2 ? modifiers(n[1]) : 0;
  if (const int name = letter_name(final); name >= 0) return key(used, name, mods);
  switch (final) {
    case 'Z':
      return character(used, '\t', mods | kShift);
    case 'a':
    case 'b':
    case 'c':
    case 'd':
      return key(used, letter_name(static_cast<char>(final - 'a' + 'A')), kShift);
    case 'u':
      return unicode_key(used, n[0], mods);
    case '~':
    case '$':
    case '^':
    case '@':
      break;
    default:
      return drop(used);
  }
  if (final == '~' && n[0] == 27 && n.size() >= 3) return unicode_key(used, n[2], mods);
  mods |= final == '$' ? kShift : final == '^' ? kCtrl : final == '@' ? kCtrl | kShift : 0;
  // tilde_name may add Shift to mods, so it has to run before mods is put into the key.
  const int name = tilde_name(n[0], dialect, mods);
  return name >= 0 ? key(used, name, mods) : drop(used);
}

bool in(char c, int low, int high) {
  return static_cast<unsigned char>(c) >= low && static_cast<unsigned char>(c) <= high;
}

// s starts with ESC [.
Parse parse_csi(std::string_view s, KeyDialect dialect) {
  if (s.size() < 3) return more();
  // The second [ is itself in the range of final bytes, so without this early case the sequence
  // would end here and the letter after it would come out as text.
  if (s[2] == '[') {  // Linux console F1 to F5: CSI [A to CSI [E
    if (s.size() < 4) return more();
    return in(s[3], 'A', 'E') ? key(4, kF1 + (s[3] - 'A')) : drop(4);
  }
  std::size_t i = 2;
  while (i < s.size() && in(s[i], 0x30, 0x3F)) ++i;
  const std::string_view params = s.substr(2, i - 2);
  // $ lies in the intermediate range 0x20 to 0x2F, so it is taken as a final byte before those are
  // skipped.
  if (i < s.size() && s[i] == '$') return csi_key(params, '$', i + 1, dialect);  // rxvt Shift
  const std::size_t intermediates = i;
  while (i < s.size() && in(s[i], 0x20, 0x2F)) ++i;
  // A sequence still open after more than 64 bytes is dropped instead of waited for.
  if (i >= s.size()) return i > 64 ? drop(i) : more();
  if (!in(s[i], 0x40, 0x7E)) return drop(i);  // broken off: the odd byte starts the next key
  if (i > intermediates) return drop(i + 1);
  return csi_key(params, s[i], i + 1, dialect);
}

// s starts with ESC O.
Parse parse_ss3(std::string_view s) {
  std::size_t i = 2;
  while (i < s.size() && (in(s[i], '0', '9') || s[i] == ';')) ++i;
  if (i >= s.size()) return more();
  if (!in(s[i], 0x40, 0x7E)) return drop(i);
  const std::vector<int> n = numbers(s.substr(2, i - 2));
  // Both forms are read: ESC O 5 P carries the modifier as its one number, ESC O 1;5 P as the
  // second.
  const int mods = modifiers(n.size() >= 2 ? n[1] : n[0]);
  const char final = s[i];
  const std::size_t used = i + 1;
  if (const int name = letter_name(final); name >= 0) return key(used, name, mods);
  if (in(final, 'a', 'd')) return key(used, letter_name(static_cast<char>(final - 32)), kCtrl);
  if (final == 'M') return character(used, '\r', mods);
  if (in(final, 'p', 'y')) return character(used, '0' + (final - 'p'));
  static constexpr std::string_view kKeypad = "j*k+l,m-n.o/X=";
  const std::size_t at = kKeypad.find(final);
  // kKeypad holds pairs of the letter sent and the character meant, so a match counts at an even
  // index: k at 2 gives + at 3.
  if (at != std::string_view::npos && at % 2 == 0) return character(used, kKeypad[at + 1]);
  return drop(used);
}

Parse with_alt(Parse p) {
  // Left as it is: the Esc in front stays in the input and the whole is parsed again later.
  if (p.status == Parse::kMore) return p;
  p.used += 1;
  p.key.mods |= kAlt;
  return p;
}

Parse parse(std::string_view s, KeyDialect dialect) {
  if (s[0] != kEsc) return parse_plain(s);
  if (s.size() == 1) return more();
  switch (s[1]) {
    case '[':
      return parse_csi(s, dialect);
    case 'O':
      return parse_ss3(s);
    case kEsc:
      if (s.size() == 2) return more();
      // rxvt puts an Esc before a key's sequence for Alt. The inner call finds [ or O right after
      // its Esc, so it goes no deeper than this.
      if (s[2] == '[' || s[2] == 'O') return with_alt(parse(s.substr(1), dialect));
      return character(2, kEsc, kAlt);
    default:
      return with_alt(parse_plain(s.substr(1)));
  }
}

// What unfinished input means once nothing more came: Esc alone, Esc before Esc, [ or O
// (Alt+Esc, Alt+[, Alt+O); anything else is dropped.
Parse resolve_timeout(std::string_view s) {
  if (s[0] == kEsc && s.size() == 1) return character(1, kEsc);
  // The first byte of a cut-off UTF-8 character can get here too; it has no Alt scan code, so
  // codes_of gives nothing for it.
  if (s[0] == kEsc && s.size() == 2) return character(2, static_cast<unsigned char>(s[1]), kAlt);
  return drop(s.size());
}

}  // namespace

void KeyDecoder::decode_one(int idle_ms) {
  Parse p = parse(input_, dialect_);
  if (p.status == Parse::kMore) {
    if (idle_ms < kEscTimeoutMs) return;
    p = resolve_timeout(input_);
  }
  input_.erase(0, p.used);
  if (p.status == Parse::kKey) {
    for (int code : codes_of(p.key)) codes_.push_back(code);
  }
}

bool KeyDecoder::ready(int idle_ms) {
  // Stops at the first key that gives codes and leaves later keys as bytes. The size check ends
  // the loop when decode_one chose to wait.
  while (codes_.empty() && !input_.empty()) {
    const std::size_t before = input_.size();
    decode_one(idle_ms);
    if (input_.size() == before) break;  // waiting for more bytes
  }
  return !codes_.empty();
}

int KeyDecoder::take() {
  const int code = codes_.front();
  codes_.pop_front();
  return code;
}

}  // namespace zeb
