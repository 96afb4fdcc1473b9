#include "console/keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "console/screen_model.h"

namespace zeb {
namespace {

TEST(ReadKey, TurnsConsoleCodesIntoKeyCodes) {
  struct Case {
    std::vector<int> codes;
    KeyCode key;
  };
  const Case cases[] = {
      {{'a'}, 'a'},        {{0x84}, 0x84},      {{8}, kKeyBackspace}, {{13}, kKeyEnter},
      {{27}, kKeyEsc},     {{5}, 0x1205},       {{9}, 0x1709},        {{10}, 0x1C0A},
      {{15}, 0x180F},      {{19}, 0x1F13},      {{0, 0x01}, 0x0100},  {{0, 0x12}, 0x1200},
      {{0, 0x17}, 0x1700}, {{0, 0x18}, 0x1800}, {{0, 0x1C}, 0x1C00},  {{0, 0x1F}, 0x1F00},
      {{0, 0x2E}, 0x2E00}, {{0, 0x3B}, 0x3B00}, {{0, 0x3C}, 0x3C00},  {{0, 0x41}, 0x4100},
      {{0, 0x42}, 0x41FA}, {{0, 0x43}, 0x4300}, {{0, 0x44}, 0x3B00},  {{0, 0x85}, 0x3B00},
      {{0, 0x86}, 0x3B00}, {{0, 0x47}, 0x4700}, {{0, 0x48}, 0x4800},  {{0, 0x49}, 0x4900},
      {{0, 0x4B}, 0x4B00}, {{0, 0x4D}, 0x4D00}, {{0, 0x4F}, 0x4F00},  {{0, 0x50}, 0x5000},
      {{0, 0x51}, 0x5100}, {{0, 0x52}, 1082},   {{0, 0x53}, 1083},    {{0, 0x54}, 0x5400},
      {{0, 0x5D}, 0x5D00}, {{0, 0x5E}, 0x5E00}, {{0, 0x67}, 0x6700},  {{0, 0x68}, 0x6800},
      {{0, 0x71}, 0x7100}, {{0, 0x73}, 0x7300}, {{0, 0x74}, 0x7400},  {{0, 0x87}, 0x8700},
      {{0, 0x8C}, 0x8C00}, {{0, 0x8D}, 0x8D00}, {{0, 0x91}, 0x9100},  {{0, 0x98}, 0x9800},
      {{0, 0x9B}, 0x9B00}, {{0, 0x9D}, 0x9D00}, {{0, 0xA0}, 0xA000},  {{0, 0x1E}, 0x1E00},
      {{0, 0x0F}, 0x0F00}, {{0, 0x72}, 0x7200},  // unlisted: never a character
  };
  for (const Case& c : cases) {
    ScriptedKeys keys;
    for (int code : c.codes) keys.add(code);
    ScreenConsole con(keys);
    EXPECT_EQ(read_key(con), c.key) << std::hex << c.codes.back();
    EXPECT_EQ(keys.left(), 0u);
  }
}

// The con_getch codes of a KeyCode, for scripting.
std::vector<int> codes_of(KeyCode k) {
  switch (k) {
    case kKeyIns:
      return {0, 0x52};
    case kKeyDel:
      return {0, 0x53};
    case kKeyCtrlEnter:
      return {10};
    case kKeyTab:
      return {9};
    case kKeyCtrlE:
      return {5};
    case kKeyCtrlO:
      return {15};
    case kKeyCtrlS:
      return {19};
    default:
      return k < 256 ? std::vector<int>{k} : std::vector<int>{0, k >> 8};
  }
}

// Keys that also look at the screen before each key is read.
struct ProbeKeys : KeySource {
  ScriptedKeys script;
  std::function<void()> on_read = [] {};
  bool scan_code_next = false;
  int next_code() override {
    if (!scan_code_next) on_read();
    const int code = script.next_code();
    scan_code_next = code == 0 && !scan_code_next;
    return code;
  }
  bool code_waiting() override { return script.code_waiting(); }
};

struct Edit {
  ProbeKeys keys;
  ScreenConsole con{keys};
  char buffer[32] = {};

  // Edits `text` in a field of `width` at column 3, row 2 of the full screen.
  KeyCode run(std::string_view text, int width, std::initializer_list<KeyCode> typed) {
    std::memcpy(buffer, text.data(), text.size());
    for (KeyCode k : typed) {
      for (int code : codes_of(k)) keys.script.add(code);
    }
    return edit_field(con, buffer, 3, 2,
                      {.editing = {kWhite, kRed}, .resting = {kBlack, kCyan}, .width = width});
  }
  std::string line() const { return render_lines(con.model())[1]; }
  std::string attrs() const { return attribute_runs(con.model(), 2); }
};

TEST(EditField, EditingRules) {
  constexpr KeyCode BS = kKeyBackspace, INS = kKeyIns, DEL = kKeyDel, HOME = kKeyHome,
                    END = kKeyEnd, L = kKeyLeft, R = kKeyRight;
  struct Case {
    std::string_view text;
    int width;
    std::initializer_list<KeyCode> keys;
    const char* result;
  };
  const Case cases[] = {
      {"abc", 5, {'X'}, "Xbc"},                    // overwrite mode at the start
      {"abc", 5, {INS, 'X'}, "Xabc"},              // insert mode
      {"abc", 5, {INS, INS, 'X'}, "Xbc"},          // Ins toggles back
      {"abc", 5, {END, 'd', 'e', 'f'}, "abcdf"},   // last cell: the cursor stays on it
      {"abcde", 5, {INS, END, 'X'}, "abcdX"},      // insert in the last cell pushes out
      {"abcde", 5, {INS, HOME, 'X'}, "Xabcd"},     // insert cuts to width
      {"abcde", 5, {R, R, END, L, 'X'}, "abcXe"},  // End of a full field: last cell
      {"abc", 5, {R, R, R, R, R, 'X'}, "abcX"},    // Right stops behind the text
      {"abc", 3, {R, R, R, 'X'}, "abX"},           // and on the last cell
      {"abc", 5, {L, 'X'}, "Xbc"},
      {"abc", 5, {BS, 'X'}, "Xbc"},  // Backspace at the first column does nothing
      {"abc", 5, {END, BS, BS}, "a"},
      {"abc", 5, {R, BS, 'X'}, "Xc"},
      {"abc", 5, {DEL}, "bc"},
      {"abc", 5, {END, DEL}, "abc"},  // Del at the end of the text does nothing
      {"abc", 5, {R, DEL, 'X'}, "aX"},
      {"a b", 5, {END, ' ', 'c'}, "a b c"},
      {"too long text", 5, {R, DEL, BS, END, L}, "o long text"},  // no cut without typing
      {"too long text", 5, {'X'}, "Xoo l"},                       // typing cuts
      {std::string_view("\0junk", 5), 5, {'X'}, "X"},             // old bytes behind the end
      {"abc", 5, {0x0F00, 0x1E00, 0x7800, 'X'}, "Xbc"},  // Shift+Tab, Alt+A, Alt+1: no text
      {"abc",
       5,
       {kKeyTab, kKeyF5, kKeyPgUp, kKeyCtrlS, 0x1E, 'X'},
       "\x1E"
       "Xc"},
  };
  for (const Case& c : cases) {
    Edit e;
    std::vector<KeyCode> keys(c.keys);
    e.run(c.text, c.width, c.keys);
    EXPECT_STREQ(e.buffer, c.result) << c.text << " keys " << keys.size();
  }
}

TEST(EditField, KeysThatEndEditing) {
  const KeyCode enders[] = {kKeyEsc,   kKeyEnter, kKeyCtrlEnter, kKeyAltE,   kKeyAltI,
                            kKeyAltO,  kKeyAltS,  kKeyCtrlE,     kKeyAltC,   kKeyUp,
                            kKeyDown,  kKeyF1,    kKeyF2,        kKeyF3,     kKeyF4,
                            kKeyAltF1, kKeyAltF2, kKeyShiftF1,   kKeyShiftF2};
  for (KeyCode k : enders) {
    Edit e;
    EXPECT_EQ(e.run("abc", 5, {'X', k, 'Y'}), k);
    EXPECT_STREQ(e.buffer, "Xbc");  // kept whatever the key
    EXPECT_EQ(e.keys.script.left(), 1u);
  }
  Edit f10;
  f10.keys.script.add(0);
  f10.keys.script.add(0x44);
  EXPECT_EQ(f10.run("", 5, {}), kKeyF1);
}

TEST(EditField, DrawsBlanksAsMarksInEditAndRestColours) {
  Edit e;
  std::vector<std::string> seen;
  e.keys.on_read = [&] {
    seen.push_back(e.line() + "|" + e.attrs() + "|" + std::to_string(e.con.con_where_x()) + "," +
                   std::to_string(e.con.model().cursor_kind()));
  };
  EXPECT_EQ(e.run("a b", 6, {kKeyEnd, kKeyIns, kKeyLeft, ' ', kKeyDown}), kKeyDown);
  EXPECT_STREQ(e.buffer, "a  b");
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "  a·b|07*2 4F*6 07*72|3,2",
                      "  a·b|07*2 4F*6 07*72|6,2",
                      "  a·b|07*2 4F*6 07*72|6,1",  // insert mode: block cursor
                      "  a·b|07*2 4F*6 07*72|5,1",
                      "  a··b|07*2 4F*6 07*72|6,1",
                  }));
  EXPECT_EQ(e.line(), "  a··b");
  EXPECT_EQ(e.attrs(), "07*2 30*6 07*72");
  EXPECT_EQ(e.con.model().cursor_kind(), 1);  // finishing leaves the shape alone

  e.keys.on_read = [&] { seen.push_back(std::to_string(e.con.model().cursor_kind())); };
  seen.clear();
  e.run("", 6, {'Z', kKeyEsc});  // every call starts in overwrite mode
  EXPECT_EQ(seen, (std::vector<std::string>{"2", "2"}));
  EXPECT_STREQ(e.buffer, "Z  b");
}

TEST(EditField, DeletingRewritesTheRestAndClearsTheLastCell) {
  Edit e;
  std::vector<std::string> seen;
  e.keys.on_read = [&] { seen.push_back(e.line() + "|" + std::to_string(e.con.con_where_x())); };
  e.run("abcde", 6, {kKeyRight, kKeyRight, kKeyBackspace, kKeyDel, kKeyEsc});
  EXPECT_EQ(seen, (std::vector<std::string>{"  abcde|3", "  abcde|4", "  abcde|5", "  acde|4",
                                            "  ade|4"}));
  EXPECT_EQ(e.attrs(), "07*2 30*6 07*72");
}

}  // namespace
}  // namespace zeb

namespace zeb {
namespace {

TEST(EditField, InsertIntoAFullBufferStaysInsideIt) {
  // The buffer has exactly width + 1 bytes, followed by a guard byte that must survive.
  char memory[5 + 1 + 1] = "abcde";
  memory[6] = '#';
  ScriptedKeys keys{0, 0x52, 'X', 27};  // Ins, X, Esc
  ScreenConsole con(keys);
  edit_field(con, memory, 1, 1, {.editing = {kWhite, kRed}, .resting = {kGrey, kBlue}, .width = 5});
  EXPECT_STREQ(memory, "Xabcd");
  EXPECT_EQ(memory[6], '#');
}

}  // namespace
}  // namespace zeb
