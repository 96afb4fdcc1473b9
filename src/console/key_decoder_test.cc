/*
 * Feeds byte sequences of several terminals to a KeyDecoder and compares the codes that come out.
 * The first test passes its input with the timeout already reached, so a lone Esc is settled in
 * the same call; the second feeds input in pieces with chosen idle times to pin down when the
 * decoder waits, resolves or drops. Both end a case by checking that no bytes are left over.
 */
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zeb {
namespace {

// Takes codes until the decoder has none ready, so a key without a character adds two entries: 0
// and its scan code. Bytes that still wait stay in the decoder for the next call.
std::vector<int> decode(KeyDecoder& decoder, std::string_view bytes, int idle_ms) {
  decoder.feed(bytes);
  std::vector<int> codes;
  while (decoder.ready(idle_ms)) codes.push_back(decoder.take());
  return codes;
}

TEST(KeyDecoder, TerminalSequences) {
  struct Case {
    const char* key;
    // A std::string because a case can hold a NUL byte, which needs an explicit length.
    std::string bytes;
    std::vector<int> codes;
    KeyDialect dialect = KeyDialect::kStandard;
  };
  const KeyDialect rxvt = KeyDialect::kRxvt;
  // Many rows join several sequences, which also shows that a sequence takes exactly its own
  // bytes. In the row for a broken sequence, the second Esc ends CSI 1 without being consumed and
  // starts F1. In the row for unknown sequences, the plain letter after each shows that nothing of
  // it leaked through as text.
  const Case cases[] = {
      {"F1-F4 SS3", "\033OP\033OQ\033OR\033OS", {0, 0x3B, 0, 0x3C, 0, 0x3D, 0, 0x3E}},
      {"F1-F5 Linux console",
       "\033[[A\033[[B\033[[C\033[[D\033[[E",
       {0, 0x3B, 0, 0x3C, 0, 0x3D, 0, 0x3E, 0, 0x3F}},
      {"F1-F4 rxvt",
       "\033[11~\033[12~\033[13~\033[14~",
       {0, 0x3B, 0, 0x3C, 0, 0x3D, 0, 0x3E},
       rxvt},
      {"F5-F12",
       "\033[15~\033[17~\033[18~\033[19~\033[20~\033[21~\033[23~\033[24~",
       {0, 0x3F, 0, 0x40, 0, 0x41, 0, 0x42, 0, 0x43, 0, 0x44, 0, 0x85, 0, 0x86}},
      {"Shift+F1 F2 F5 xterm", "\033[1;2P\033[1;2Q\033[15;2~", {0, 0x54, 0, 0x55, 0, 0x58}},
      {"Shift+F1 F2 Linux", "\033[25~\033[26~\033[34~", {0, 0x54, 0, 0x55, 0, 0x5B}},
      {"Shift+F3 F4 F10 rxvt", "\033[25~\033[26~\033[34~", {0, 0x56, 0, 0x57, 0, 0x5D}, rxvt},
      {"Shift+F11", "\033[23;2~", {0, 0x87}},
      {"Shift+F11 rxvt", "\033[23$", {0, 0x87}, rxvt},
      {"Ctrl+F1", "\033[1;5P", {0, 0x5E}},
      {"Ctrl+F1 rxvt", "\033[11^", {0, 0x5E}, rxvt},
      {"Ctrl+Shift+F1", "\033[1;6P\033[23^", {0, 0x5E, 0, 0x89}},
      {"Alt+F1 F2", "\033[1;3P\033[1;3Q", {0, 0x68, 0, 0x69}},
      {"Alt+F1 F2 rxvt", "\033\033[11~\033\033[12~", {0, 0x68, 0, 0x69}, rxvt},
      {"Alt+F11 F12", "\033[23;3~\033[24;3~", {0, 0x8B, 0, 0x8C}},
      {"arrows CSI", "\033[A\033[B\033[C\033[D", {0, 0x48, 0, 0x50, 0, 0x4D, 0, 0x4B}},
      {"arrows SS3", "\033OA\033OB\033OC\033OD", {0, 0x48, 0, 0x50, 0, 0x4D, 0, 0x4B}},
      {"Home", "\033[1~\033[H\033OH\033[7~", {0, 0x47, 0, 0x47, 0, 0x47, 0, 0x47}},
      {"End", "\033[4~\033[F\033OF\033[8~", {0, 0x4F, 0, 0x4F, 0, 0x4F, 0, 0x4F}},
      {"PgUp PgDn Ins Del", "\033[5~\033[6~\033[2~\033[3~", {0, 0x49, 0, 0x51, 0, 0x52, 0, 0x53}},
      {"Ctrl+Left Right", "\033[1;5D\033[1;5C", {0, 0x73, 0, 0x74}},
      {"Ctrl+Left Right rxvt", "\033Od\033Oc", {0, 0x73, 0, 0x74}, rxvt},
      {"Ctrl+Up Down", "\033[1;5A\033[1;5B\033Oa\033Ob", {0, 0x8D, 0, 0x91, 0, 0x8D, 0, 0x91}},
      {"Alt+arrows", "\033[1;3A\033[1;3B\033[1;3D\033[1;3C", {0, 0x98, 0, 0xA0, 0, 0x9B, 0, 0x9D}},
      {"Alt+Up rxvt", "\033\033[A", {0, 0x98}, rxvt},
      {"Shift+Up Home", "\033[1;2A\033[a\033[1;2H\033[7$", {0, 0x48, 0, 0x48, 0, 0x47, 0, 0x47}},
      {"Esc", "\033", {27}},
      {"Esc kitty", "\033[27u", {27}},
      {"Alt+Esc", "\033\033", {0, 0x01}},
      {"Alt+c e i o s", "\033c\033e\033i\033o\033s", {0, 0x2E, 0, 0x12, 0, 0x17, 0, 0x18, 0, 0x1F}},
      {"Alt+Shift+c", "\033C", {0, 0x2E}},
      {"Alt+Enter", "\033\r", {0, 0x1C}},
      {"Alt+a kitty, Alt+c modifyOtherKeys", "\033[97;3u\033[27;3;99~", {0, 0x1E, 0, 0x2E}},
      {"Enter, Ctrl+J", "\r\n", {13, 10}},
      {"Ctrl+Enter tmux, xterm", "\033[13;5u\033[27;5;13~", {10, 10}},
      {"Ctrl+E", "\x05", {5}},
      {"Tab, Shift+Tab", "\t\033[Z", {9, 0, 0x0F}},
      {"Ctrl+Tab", "\033[9;5u", {0, 0x94}},
      {"Backspace", "\x7f\b\033[127;5u", {8, 8, 8}},
      {"Ctrl+Space dropped", std::string("\0a", 2), {'a'}},
      {"UTF-8 to cp437",
       "\xc3\xa4\xc3\xb6\xc3\x9f\xe2\x96\x91\xc2\xa0",
       {0x84, 0x94, 0xE1, 0xB0, 0xFF}},
      {"UTF-8 without cp437 byte", "\xe2\x82\xac\xe2\x98\xbax", {'x'}},  // euro, control glyph
      {"invalid UTF-8", "\xff\x80y", {'y'}},
      {"keypad", "\033OM\033Op\033Oy\033Ok", {13, '0', '9', '+'}},
      {"unknown sequences dropped whole",
       "\033[99~a\033[?1;2cb\033[200~c\033[1;5Ed\033[1 qe",
       {'a', 'b', 'c', 'd', 'e'}},
      {"broken sequence", "\033[1\033OP", {0, 0x3B}},
      {"text", "ab 1", {'a', 'b', ' ', '1'}},
  };
  for (const Case& c : cases) {
    // A new decoder for each case, so leftover bytes cannot spoil the next one and the dialect can
    // differ.
    KeyDecoder decoder(c.dialect);
    EXPECT_EQ(decode(decoder, c.bytes, KeyDecoder::kEscTimeoutMs), c.codes) << c.key;
    // The codes alone would not show bytes stuck in the input.
    EXPECT_FALSE(decoder.waiting_for_more()) << c.key;
  }
}

TEST(KeyDecoder, UnfinishedInputWaitsForTheEscTimeout) {
  struct Step {
    const char* bytes;
    // The silence since the last bytes, passed to ready() as a number, so the test needs no real
    // waiting.
    int idle_ms;
    std::vector<int> codes;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  const int t = KeyDecoder::kEscTimeoutMs;
  // An empty step adds no bytes and changes the idle time alone, so t - 1 and t show the exact
  // edge of the timeout. Esc with x in one step is Alt+X even at idle 0, because the pair is
  // complete.
  const Case cases[] = {
      {"lone Esc", {{"\033", 0, {}}, {"", t - 1, {}}, {"", t, {27}}}},
      {"Esc then a key after the wait", {{"\033", t, {27}}, {"x", 0, {'x'}}}},
      {"Esc and a key together is Alt", {{"\033x", 0, {0, 0x2D}}}},
      {"Alt+O", {{"\033O", t - 1, {}}, {"", t, {0, 0x18}}}},
      {"Alt+[", {{"\033[", t, {0, 0x1A}}}},
      {"Esc Esc", {{"\033\033", 0, {}}, {"", t, {0, 0x01}}}},
      {"sequence in pieces", {{"\033[", 0, {}}, {"1", 0, {}}, {"5~", 0, {0, 0x3F}}}},
      {"unfinished sequence dropped", {{"\033[1;", t, {}}, {"a", 0, {'a'}}}},
      {"UTF-8 in pieces", {{"\xc3", 0, {}}, {"\xa4", 0, {0x84}}}},
  };
  for (const Case& c : cases) {
    // Kept across the steps of a case, since bytes left waiting by one step may be completed by
    // the next.
    KeyDecoder decoder;
    for (const Step& step : c.steps) {
      EXPECT_EQ(decode(decoder, step.bytes, step.idle_ms), step.codes)
          << c.what << ", after \"" << step.bytes << "\" and " << step.idle_ms;
    }
    EXPECT_FALSE(decoder.waiting_for_more()) << c.what;
  }
}

}  // namespace
}  // namespace zeb
