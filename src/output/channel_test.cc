#include "output/channel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "base/translation.h"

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
      Channel out(&written, LineEnds::kCrLf);
      for (std::size_t at = 0; at < text.size(); at += piece)
        out.write_result(std::string_view(text).substr(at, piece));
    }
    EXPECT_TRUE(written == crlf_plain(text)) << "pieces of " << piece;
  }
}

// As UTF-8 text every byte outside printable ASCII but TAB, LF and CR becomes its glyph, LF
// stays alone, and the bell is shown, not rung; the same in pieces of every size, also
// larger than the buffer holds as glyphs.
TEST(Channel, Utf8TextShowsGlyphsWithLineFeeds) {
  std::string one;
  {
    Channel out(&one, LineEnds::kCrLf);
    out.write_utf8();
    out.write_result(std::string_view("a\x82\tb\r\n\x1B\x7F\xDB\x00", 10));
    out.write_text("\a!\n");
  }
  EXPECT_EQ(one, "a\u00e9\tb\r\n\u2190\u2302\u2588 \u2022!\n");

  std::mt19937 rng(5);
  std::string text(300000, 'x');
  for (auto& c : text) c = static_cast<char>(rng() % 256);
  std::string expected;
  {
    Channel byte_by_byte(&expected, LineEnds::kCrLf);
    byte_by_byte.write_utf8();
    for (char c : text) byte_by_byte.put(c);
  }
  EXPECT_EQ(expected.find("\r\n\r\n\r\n"), std::string::npos);
  for (std::size_t piece : {1u, 17u, 4096u, 100000u, 300000u}) {
    std::string written;
    {
      Channel out(&written, LineEnds::kCrLf);
      out.write_utf8();
      for (std::size_t at = 0; at < text.size(); at += piece)
        out.write_result(std::string_view(text).substr(at, piece));
    }
    EXPECT_TRUE(written == expected) << "pieces of " << piece;
  }
}

// A translation file's table in which 0xC4 becomes an LF.
TranslationTable table_turning_c4_into_line_feed() {
  std::string file = "\xC4=\n";
  std::FILE* f = ::fmemopen(file.data(), file.size(), "rb");
  EXPECT_NE(f, nullptr);
  TranslationTable to_lf;
  if (f != nullptr) {
    to_lf.load_translation(f);
    std::fclose(f);
  }
  return to_lf;
}

// A translation file's table in which 0xC4 becomes 0x82, a byte shown as a glyph of two bytes.
TranslationTable table_turning_c4_into_e_acute() {
  std::string file = "\xC4=\x82\n";
  std::FILE* f = ::fmemopen(file.data(), file.size(), "rb");
  EXPECT_NE(f, nullptr);
  TranslationTable to_glyph;
  if (f != nullptr) {
    to_glyph.load_translation(f);
    std::fclose(f);
  }
  return to_glyph;
}

// Every byte value at every place of a copied run, with a translation to LF and one to a byte
// outside printable ASCII among them; an LF in the text stays a line end. As UTF-8 text and on
// a terminal the translated bytes go out as their glyphs, as they would written one by one;
// also a text larger than the buffer holds at once.
TEST(Channel, TranslatedTextReplacesEveryByteOutsidePrintableAscii) {
  TranslationTable table;
  table.build_default_table();
  TranslationTable to_lf = table_turning_c4_into_line_feed();
  TranslationTable to_glyph = table_turning_c4_into_e_acute();
  EXPECT_TRUE(table.printable_replacements());
  EXPECT_FALSE(to_lf.printable_replacements());
  EXPECT_FALSE(to_glyph.printable_replacements());
  enum Mode { kText, kBinary, kUtf8, kTerminal };
  for (const TranslationTable* t : {&table, &to_lf, &to_glyph}) {
    for (auto [mode, doublings] : std::vector<std::pair<Mode, int>>{
             {kText, 0}, {kBinary, 0}, {kUtf8, 0}, {kTerminal, 0}, {kUtf8, 5}, {kTerminal, 5}}) {
      std::string text, translated;
      for (int b = 0; b < 256; ++b) {
        for (std::size_t pad = 0; pad < 19; pad += 6) text += std::string(pad, 'a') + char(b);
      }
      for (int i = 0; i < doublings; ++i) text += text;
      for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        translated += (b >= 0x20 && b <= 0x7E) || b == '\n' ? c : t->translate_char(c);
      }
      auto open = [mode](std::string* to) {
        auto out =
            std::make_unique<Channel>(to, mode == kBinary ? LineEnds::kLf : LineEnds::kCrLf,
                                      mode == kTerminal ? Display::kTerminal : Display::kBytes);
        if (mode == kUtf8) out->write_utf8();
        return out;
      };
      std::string expected, written;
      {
        auto byte_by_byte = open(&expected);
        for (char c : translated) byte_by_byte->put(c);
      }
      {
        auto out = open(&written);
        out->write_translated(text, *t);
        out->write_translated("", *t);
      }
      EXPECT_TRUE(written == expected) << "mode " << mode << ", doubled " << doublings;
      if (mode == kText) {
        EXPECT_TRUE(written == crlf_plain(translated));
      } else if (mode == kBinary) {
        EXPECT_TRUE(written == translated);
      }
    }
  }
}

// Lines of every length past two steps of the widest vector, with a byte outside printable
// ASCII at each place (one that becomes a glyph, with or without translation), go out in
// every mode as written byte by byte: no step's edge may lose, repeat or split a glyph.
TEST(Channel, GlyphsAtEveryPlaceOfLinesOfEveryLength) {
  TranslationTable table;
  table.build_default_table();
  TranslationTable to_glyph = table_turning_c4_into_e_acute();
  enum Mode { kUtf8, kTerminal, kText };
  for (Mode mode : {kUtf8, kTerminal, kText}) {
    for (const TranslationTable* t :
         std::vector<const TranslationTable*>{nullptr, &table, &to_glyph}) {
      auto open = [mode](std::string* to) {
        auto out = std::make_unique<Channel>(
            to, LineEnds::kCrLf, mode == kTerminal ? Display::kTerminal : Display::kBytes);
        if (mode == kUtf8) out->write_utf8();
        return out;
      };
      std::string expected, written;
      auto byte_by_byte = open(&expected);
      auto out = open(&written);
      for (std::size_t length = 1; length <= 140; ++length) {
        for (std::size_t odd = 0; odd <= length; ++odd) {
          std::string line;
          for (std::size_t i = 0; i + 1 < length; ++i) line += static_cast<char>('a' + i % 26);
          line += '\n';
          if (odd < length) line[odd] = odd % 2 == 0 ? '\xC4' : '\x82';
          for (char c : line) {
            const bool odd_byte = static_cast<unsigned char>(c) >= 0x80;
            byte_by_byte->put(t != nullptr && odd_byte ? t->translate_char(c) : c);
          }
          if (t != nullptr) {
            out->write_translated(line, *t);
          } else {
            out->write_result(line);
          }
        }
      }
      byte_by_byte.reset();
      out.reset();
      EXPECT_TRUE(written == expected) << "mode " << mode << ", table " << (t != nullptr);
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
          Channel out(&written, LineEnds::kCrLf);
          out.write_translated(text + end, table);
        }
        EXPECT_EQ(written, expected + (*end != '\0' ? "\r\n" : "")) << length << ' ' << odd;
      }
    }
  }
}

// Lines that stood in a list with CR LF, the CRs read as LF, go out in one copy exactly as
// line by line: plain or translated, of lengths around the vector steps, with bytes to
// replace at random places. Binary mode and a translation to LF are left to the line path.
TEST(Channel, CrLfStretchGoesOutAsLineByLine) {
  TranslationTable table;
  table.build_default_table();
  TranslationTable to_lf = table_turning_c4_into_line_feed();
  std::mt19937 rng(5);
  for (int round = 0; round < 300; ++round) {
    std::string stretch;
    std::vector<std::uint16_t> line_ends;
    std::vector<std::string> lines;
    const std::size_t count = 1 + rng() % 4;
    for (std::size_t i = 0; i < count; ++i) {
      std::string line(rng() % 40, 'x');
      // Now and then a byte to replace: a control byte but LF and CR, or 0x7F and above.
      for (auto& c : line) {
        c = 'a';
        if (rng() % 6 != 0) continue;
        c = static_cast<char>(rng() % 3 == 0 ? 1 + rng() % 31 : 0x7F + rng() % 129);
        if (c == '\n' || c == '\r') c = '\x01';
      }
      line += '\n';
      lines.push_back(line);
      stretch += line;
      line_ends.push_back(static_cast<std::uint16_t>(stretch.size() - 1));
      if (i + 1 < count) stretch += '\n';
    }
    for (const TranslationTable* t :
         std::vector<const TranslationTable*>{nullptr, &table, &to_lf}) {
      std::string by_line, in_one;
      {
        Channel out(&by_line, LineEnds::kCrLf);
        for (const auto& line : lines) {
          if (t == nullptr) {
            out.write_result(line);
          } else {
            out.write_translated(line, *t);
          }
        }
      }
      bool one_copy = false;
      {
        Channel out(&in_one, LineEnds::kCrLf);
        one_copy = out.write_crlf_stretch(stretch, line_ends.data(), count, t);
      }
      const bool to_line_feed = t == &to_lf && stretch.find('\xC4') != std::string::npos;
      EXPECT_EQ(one_copy, !to_line_feed) << round;
      EXPECT_EQ(in_one, one_copy ? by_line : "") << round;
    }
    std::string binary;
    Channel out(&binary, LineEnds::kLf);
    EXPECT_FALSE(out.write_crlf_stretch(stretch, line_ends.data(), count, nullptr));
  }
}

// Picks each run of 'a' in the text it is shown, and keeps the text.
class RunsOfA final : public FramePicker {
 public:
  std::span<const Frame> pick(std::string_view text) override {
    seen = text;
    frames.clear();
    for (std::size_t at = text.find('a'); at != std::string_view::npos;) {
      std::size_t end = text.find_first_not_of('a', at);
      if (end == std::string_view::npos) end = text.size();
      frames.push_back({at, end});
      at = text.find('a', end);
    }
    return frames;
  }
  std::string seen;
  std::vector<Frame> frames;
};

// A stretch framed goes out as the stretch in one copy with the frames written into it: the
// places are picked in the lines as they go out, CR LF and all; also where the buffer is
// nearly full, so that what stands before goes out first; refused where the frames could
// never fit in the buffer.
TEST(Channel, FramedCrLfStretchIsTheStretchWithItsFrames) {
  TranslationTable table;
  table.build_default_table();
  std::mt19937 rng(7);
  constexpr std::size_t kBuffer = std::size_t{1} << 18;
  for (int round = 0; round < 200; ++round) {
    std::string stretch;
    std::vector<std::uint16_t> line_ends;
    const std::size_t count = 1 + rng() % 4;
    for (std::size_t i = 0; i < count; ++i) {
      std::string line(rng() % 70, 'x');
      for (auto& c : line) c = "aab\x84"[rng() % 4];
      stretch += line + '\n';
      line_ends.push_back(static_cast<std::uint16_t>(stretch.size() - 1));
      if (i + 1 < count) stretch += '\n';
    }
    const std::string on = round % 2 == 0 ? "\x1b[01;31m" : std::string(300, '1');
    const TranslationTable* const tables[] = {nullptr, &table};
    for (const TranslationTable* t : tables) {
      std::string one;
      {
        Channel out(&one, LineEnds::kCrLf);
        ASSERT_TRUE(out.write_crlf_stretch(stretch, line_ends.data(), count, t));
      }
      for (std::size_t before : {std::size_t{0}, kBuffer - stretch.size() - 1 - rng() % 400}) {
        std::string framed;
        RunsOfA picker;
        bool done = false;
        {
          Channel out(&framed, LineEnds::kCrLf);
          out.write_bytes(std::string(before, '-'));
          done = out.write_crlf_stretch_framed(stretch, line_ends.data(), count, t, picker, on,
                                               "\x1b[m");
        }
        ASSERT_TRUE(done) << round;
        EXPECT_EQ(picker.seen, one) << round;
        std::string expected(before, '-');
        std::size_t at = 0;
        for (const Frame& f : picker.frames) {
          expected +=
              one.substr(at, f.begin - at) + on + one.substr(f.begin, f.end - f.begin) + "\x1b[m";
          at = f.end;
        }
        expected += one.substr(at);
        EXPECT_TRUE(framed == expected) << round << ", " << before << " bytes before";
      }
    }
  }
  // Frames that could never fit in the buffer: nothing is written.
  std::string framed;
  RunsOfA picker;
  {
    Channel out(&framed, LineEnds::kCrLf);
    const std::uint16_t end = 3;
    EXPECT_FALSE(out.write_crlf_stretch_framed("a a\n", &end, 1, nullptr, picker,
                                               std::string(kBuffer / 2, '1'), "\x1b[m"));
    std::string binary;
    Channel binary_out(&binary, LineEnds::kLf);
    EXPECT_FALSE(binary_out.write_crlf_stretch_framed("a a\n", &end, 1, nullptr, picker, "[", "]"));
  }
  EXPECT_EQ(framed, "");
}

// Framed text goes out as the same text written piece by piece with the frames between the
// pieces as they are: in text mode (an LF within the text too), in binary mode, on a terminal
// and as UTF-8; also where the buffer is nearly full.
TEST(Channel, FramedTextAsWrittenPieceByPiece) {
  const std::string text =
      std::string("4DOS \x82 dos\x01 x\ndos\n") + std::string(40, 'y') + "dos\n";
  const std::vector<Frame> frames = {{0, 4}, {5, 6}, {7, 10}, {15, 18}, {59, 62}};
  enum Mode { kText, kBinary, kTerminal, kUtf8 };
  for (Mode mode : {kText, kBinary, kTerminal, kUtf8}) {
    for (std::size_t before : {0u, (1u << 18) - 60}) {
      auto open = [&](std::string* to) {
        return std::make_unique<Channel>(to, mode == kBinary ? LineEnds::kLf : LineEnds::kCrLf,
                                         mode == kTerminal ? Display::kTerminal : Display::kBytes);
      };
      std::string pieces, framed;
      {
        auto out = open(&pieces);
        if (mode == kUtf8) out->write_utf8();
        out->write_bytes(std::string(before, '-'));
        std::size_t at = 0;
        for (const Frame& f : frames) {
          out->write_result(std::string_view(text).substr(at, f.begin - at));
          out->write_bytes("\x1b[1;31m");
          out->write_result(std::string_view(text).substr(f.begin, f.end - f.begin));
          out->write_bytes("\x1b[m");
          at = f.end;
        }
        out->write_result(std::string_view(text).substr(at));
      }
      {
        auto out = open(&framed);
        if (mode == kUtf8) out->write_utf8();
        out->write_bytes(std::string(before, '-'));
        out->write_framed(text, frames.data(), frames.size(), "\x1b[1;31m", "\x1b[m");
      }
      EXPECT_TRUE(framed == pieces) << "mode " << mode << ", " << before << " bytes before";
    }
  }
  std::string none;
  {
    Channel out(&none, LineEnds::kCrLf);
    out.write_framed("a\n", nullptr, 0, "[", "]");
  }
  EXPECT_EQ(none, "a\r\n");
}

TEST(Channel, BinaryModeKeepsBytes) {
  std::string written;
  {
    Channel out(&written, LineEnds::kLf);
    out.write_result("a\nb\r\n");
    out.put('\n');
  }
  EXPECT_EQ(written, "a\nb\r\n\n");
}

// Bytes written in place in the buffer go out as they are, also in text mode, in order with
// the rest, over many buffer fills; only the bytes kept count.
TEST(Channel, BytesWrittenInPlaceGoOutAsTheyAre) {
  std::string written;
  std::string expected;
  {
    Channel out(&written, LineEnds::kCrLf);
    std::mt19937 random(24);
    for (int piece = 0; piece < 2000; ++piece) {
      const std::size_t size = random() % 1000;
      const std::size_t kept = size == 0 ? 0 : random() % size;
      char* room = out.room(size);
      for (std::size_t i = 0; i < size; ++i) room[i] = static_cast<char>('\n' + (piece + i) % 64);
      out.bytes_written(kept);
      for (std::size_t i = 0; i < kept; ++i) expected += static_cast<char>('\n' + (piece + i) % 64);
      out.write_bytes("\n");
      expected += '\n';
    }
  }
  ASSERT_GT(written.size(), std::size_t{1} << 18);
  EXPECT_EQ(written, expected);
}

// Reports beside the results, meeting them in one place: what the results channel holds goes
// out before a report, and each report line as it ends.
TEST(Channel, ReportsStandBetweenTheResultsAroundThem) {
  std::string merged;
  {
    Channel out(&merged, LineEnds::kLf);
    Channel err(&merged, LineEnds::kLf);
    err.report_beside(out);
    out.write_result("eins\n");
    err.write_text("zeb: ");
    err.write_text("Bericht\n");
    out.write_result("zwei\n");
  }
  EXPECT_EQ(merged, "eins\nzeb: Bericht\nzwei\n");
}

// A file opened anew keeps what it held until the first bytes go out: a run that ends before
// it writes leaves it as it was; one that writes nothing at all empties it when told.
TEST(Channel, FileIsEmptiedWhenItsFirstBytesGoOut) {
  char name[] = "/tmp/zeb-channel-XXXXXX";
  const int fd = ::mkstemp(name);
  ASSERT_GE(fd, 0);
  auto contents = [&] {
    std::string text(64, '\0');
    text.resize(static_cast<std::size_t>(std::max<ssize_t>(::pread(fd, text.data(), 64, 0), 0)));
    return text;
  };
  enum class End { kFlushed, kEmptied, kLeft };
  struct Case {
    std::string written;
    End end;
    std::string expected;
  };
  const Case cases[] = {
      {"neu\n", End::kFlushed, "neu\r\n"},
      {"", End::kFlushed, "alter Inhalt"},
      {"", End::kLeft, "alter Inhalt"},
      {"neu\n", End::kLeft, "neu\r\n"},
      {"", End::kEmptied, ""},
      {"neu\n", End::kEmptied, "neu\r\n"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(::ftruncate(fd, 0), 0);
    ASSERT_EQ(::pwrite(fd, "alter Inhalt", 12, 0), 12);
    ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
    {
      Channel file(fd, LineEnds::kCrLf, Display::kBytes);
      file.empty_before_writing();
      file.write_result(c.written);
      if (c.end == End::kFlushed) {
        EXPECT_TRUE(file.flush());
      } else if (c.end == End::kEmptied) {
        EXPECT_TRUE(file.empty_unwritten());
      }
      // Left: the destructor sends what is buffered, and nothing else.
    }
    EXPECT_EQ(contents(), c.expected) << c.written << " " << static_cast<int>(c.end);
  }
  ::close(fd);
  std::remove(name);
}

// A name never writes a control byte, in a file or on a terminal; a terminal shows a UTF-8
// name as itself and any other name as the cp437 glyphs of its bytes.
TEST(Channel, NamesAreShownSafely) {
  struct Case {
    std::string_view name, as_bytes, on_terminal;
  };
  const Case cases[] = {
      {"liste.lst", "liste.lst", "liste.lst"},
      {"a\x1b]0;x\x07\r\n\x7f.lst", "a?]0;x????.lst", "a?]0;x????.lst"},
      {"\xc3\x9c"
       "bersicht.lst",
       "\xc3\x9c"
       "bersicht.lst",
       "\xc3\x9c"
       "bersicht.lst"},  // UTF-8 Ü
      {"\x9a"
       "bersicht\x1b.lst",
       "\x9a"
       "bersicht?.lst",
       "\xc3\x9c"
       "bersicht?.lst"},  // cp437 Ü
      {"csi\xc2\x9b"
       "2J.lst",
       "csi\xc2\x9b"
       "2J.lst",
       "csi?2J.lst"},                                // a UTF-8 C1 control
      {"\xe4\xf6", "\xe4\xf6", "\xce\xa3\xc3\xb7"},  // Latin-1 bytes are no UTF-8
  };
  for (const Case& c : cases) {
    for (const bool terminal : {false, true}) {
      std::string written;
      {
        Channel out(&written, LineEnds::kCrLf, terminal ? Display::kTerminal : Display::kBytes);
        out.write_name(c.name);
      }
      EXPECT_EQ(written, terminal ? c.on_terminal : c.as_bytes) << c.name << terminal;
    }
  }
}

}  // namespace
}  // namespace zeb
