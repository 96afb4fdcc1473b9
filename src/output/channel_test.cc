#include "output/channel.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "search/translation.h"

namespace zeb {
namespace {

std::string crlf_plain(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Text with line feeds at random places (runs of them too), written in pieces of every
// size from one byte to more than the channel buffers at once.
TEST(Channel, TextModeTurnsEveryLineFeedIntoCrLf) {
  std::mt19937 rng(3);
  std::string text(700000, 'x');
  for (auto& c : text) c = rng() % 9 == 0 ? '\n' : static_cast<char>('a' + rng() % 26);
  text.replace(1000, 40, std::string(40, '\n'));
  for (std::size_t piece : {1u, 2u, 15u, 16u, 17u, 79u, 4096u, 300000u, 700000u}) {
    std::string written;
    {
      Channel out(&written, true);
      for (std::size_t at = 0; at < text.size(); at += piece)
        out.write_result(std::string_view(text).substr(at, piece));
    }
    EXPECT_TRUE(written == crlf_plain(text)) << "pieces of " << piece;
  }
}

// Every byte value at every place of a copied run, with a translation to LF among them; an
// LF in the text stays a line end.
TEST(Channel, TranslatedTextReplacesEveryByteOutsidePrintableAscii) {
  TranslationTable table;
  table.build_default_table();
  std::string file = "\xC4=\n";
  std::FILE* f = ::fmemopen(file.data(), file.size(), "rb");
  ASSERT_NE(f, nullptr);
  TranslationTable to_lf;
  to_lf.load_translation(f);
  std::fclose(f);
  for (const TranslationTable* t : {&table, &to_lf}) {
    for (bool text_mode : {true, false}) {
      std::string text, expected;
      for (int b = 0; b < 256; ++b) {
        for (std::size_t pad = 0; pad < 19; pad += 6) text += std::string(pad, 'a') + char(b);
      }
      for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        expected += (b >= 0x20 && b <= 0x7E) || b == '\n' ? c : t->translate_char(c);
      }
      std::string written;
      {
        Channel out(&written, text_mode);
        out.write_translated(text, *t);
        out.write_translated("", *t);
      }
      EXPECT_TRUE(written == (text_mode ? crlf_plain(expected) : expected)) << text_mode;
    }
  }
}

// Lines of every length up to three vector steps, with and without their LF, plain or with
// one byte to replace at each place: the overlapping last step must neither lose nor repeat
// a byte.
TEST(Channel, TranslatedLinesOfEveryLength) {
  TranslationTable table;
  table.build_default_table();
  for (std::size_t length = 0; length <= 48; ++length) {
    for (std::size_t odd = 0; odd <= length; ++odd) {
      for (const char* end : {"", "\n"}) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
        std::string expected = text;
        if (odd < length) {
          text[odd] = '\xCD';
          expected[odd] = '=';
        }
        std::string written;
        {
          Channel out(&written, true);
          out.write_translated(text + end, table);
        }
        EXPECT_EQ(written, expected + (*end != '\0' ? "\r\n" : "")) << length << ' ' << odd;
      }
    }
  }
}

TEST(Channel, BinaryModeKeepsBytes) {
  std::string written;
  {
    Channel out(&written, false);
    out.write_result("a\nb\r\n");
    out.put('\n');
  }
  EXPECT_EQ(written, "a\nb\r\n\n");
}

}  // namespace
}  // namespace zeb
