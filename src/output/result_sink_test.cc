#include "output/result_sink.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/run_plan.h"
#include "base/translation.h"
#include "console/console.h"
#include "output/channel.h"
#include "search/entry_buffer.h"

namespace zeb {
namespace {

// Records what reaches the console: text, and colour changes as "<14>".
class RecordingConsole : public NullConsole {
 public:
  void con_write(std::string_view bytes) override { text.append(bytes); }
  void con_set_color(PcColor color) override { text += "<" + std::to_string(color) + ">"; }
  std::string text;
};

// A sink writing to memory in binary mode (LF stays LF), made when first used so that a test
// can change the settings first.
class Sink : public ::testing::Test {
 protected:
  Sink() {
    s_.btext.assign("OFF");
    s_.line1.assign("==");
    s_.line2.assign("--");
    s_.line3.assign("==");
    s_.areanameline1.assign("<<");
    s_.areanameline2.assign(">>");
  }
  ResultSink& sink(bool areas_only = false) {
    if (!sink_) {
      s_.areas_only = areas_only;
      sink_ = std::make_unique<ResultSink>(s_, table_, out_, nullptr, console_);
    }
    return *sink_;
  }
  void found(std::string_view line) {
    lines_.emplace_back(line);
    EntryBuffer entry;
    entry.add(lines_.back());
    sink().entry_found(entry);
  }
  const std::string& out() {
    out_.flush();
    return out_text_;
  }

  RunPlan s_;
  TranslationTable table_;
  std::string out_text_;
  Channel out_{&out_text_, LineEnds::kLf};
  RecordingConsole console_;
  std::unique_ptr<ResultSink> sink_;
  std::vector<std::string> lines_;
};

TEST_F(Sink, RunHeaderOnceAndTheListBlockForEachListWithResults) {
  sink().list_begins("eins.lst");
  found("A.ZIP 1 a\n");
  found("B.ZIP 1 b\n");
  sink().list_ends();
  sink().list_begins("leer.lst");  // no result: no block
  sink().list_ends();
  sink().list_begins("drei.lst");
  found("C.ZIP 1 c\n");
  EXPECT_TRUE(sink().results_started());
  EXPECT_EQ(out(),
            "==\nDatei: eins.lst\n--\nA.ZIP 1 a\nB.ZIP 1 b\n"
            "Datei: drei.lst\n--\nC.ZIP 1 c\n");
}

// On a terminal the "Datei:" line and "@d" show a UTF-8 list name as itself, while the
// entry's cp437 bytes still show as their glyphs.
TEST(SinkOnTerminal, UnicodeListNameShowsAsItself) {
  RunPlan s;
  s.btext.assign("In @d");
  s.list.assign(
      "b\xc3\xb6xen/\xc3\x9c"
      "bersicht.lst");
  s.line1.assign("==");
  s.line2.assign("--");
  TranslationTable table;
  NullConsole console;
  std::string text;
  {
    Channel out(&text, LineEnds::kLf, Display::kTerminal);
    ResultSink sink(s, table, out, nullptr, console);
    sink.list_begins(
        "b\xc3\xb6xen/\xc3\x9c"
        "bersicht.lst");
    std::string line =
        "A.ZIP 1 gr\x94\xe1"
        "er\n";
    EntryBuffer entry;
    entry.add(line);
    sink.entry_found(entry);
  }
  EXPECT_EQ(text,
            "\nIn \xc3\x9c"
            "BERSICHT.LST\n==\nDatei: b\xc3\xb6xen/\xc3\x9c"
            "bersicht.lst\n--\nA.ZIP 1 gr\xc3\xb6\xc3\x9f"
            "er\n");
}

TEST_F(Sink, NoResultNoHeader) {
  sink().list_begins("eins.lst");
  sink().area_entered("AREA 1\n");
  sink().list_ends();
  EXPECT_FALSE(sink().results_started());
  EXPECT_EQ(out(), "");
}

TEST_F(Sink, AreaBlockBeforeTheAreasFirstResult) {
  s_.showareanames = true;
  s_.nolines = true;
  sink().list_begins("l");
  sink().area_entered("AREA Utilities\r\n");  // the name ends before the line end
  found("A.ZIP 1 a\n");
  found("B.ZIP 1 b\n");
  sink().area_entered(std::string(120, 'n'));  // no line end, cut to 79
  found("C.ZIP 1 c\n");
  EXPECT_EQ(out(), "<<\nAREA Utilities\r\n>>\nA.ZIP 1 a\nB.ZIP 1 b\n<<\n" + std::string(79, 'n') +
                       "\n>>\nC.ZIP 1 c\n");
}

TEST_F(Sink, AreaNameTranslated) {
  s_.showareanames = true;
  s_.nolines = true;
  s_.translate_nonascii = true;
  s_.translate_umlaute = true;
  table_.build_default_table();
  sink().list_begins("l");
  sink().area_entered("\xBA \x8Epfel \x8E\tX\xBA\n");
  found("A.ZIP 1 a\n");
  EXPECT_EQ(out(), "<<\nI Aepfel AE\tXI\n>>\nA.ZIP 1 a\n");
}

TEST_F(Sink, ConsoleEchoOfEveryAreaOnce) {
  s_.echo_areas = true;
  s_.nolines = true;
  sink().list_begins("l");
  sink().area_entered("AREA Eins\n");  // echoes the empty name of no area
  sink().area_entered("AREA Zwei\n");
  s_.showareanames = true;
  found("A.ZIP 1 a\n");                // echoes "AREA Zwei" with its block
  sink().area_entered("AREA Drei\n");  // already echoed: nothing
  EXPECT_EQ(console_.text, "\r\n<14><7>\r\n<14>AREA Eins<7>\r\n<14>AREA Zwei<7>");
  EXPECT_EQ(out(), "<<\nAREA Zwei\n>>\nA.ZIP 1 a\n");
}

TEST_F(Sink, ListingWritesTheAreaBeingLeft) {
  s_.allareanameoutput = true;
  s_.showareanames = true;
  sink().list_begins("l");
  sink().area_entered("Eins\n");
  sink().area_entered("Zwei\n");
  EXPECT_EQ(out(), "<<\nEins\n>>\n");
  // Without showareanames nothing is listed.
  s_.showareanames = false;
  sink().area_entered("Drei\n");
  EXPECT_EQ(out(), "<<\nEins\n>>\n");
}

TEST_F(Sink, ListingOfAreasAloneLeavesTheFramesOffStandardOutput) {
  s_.allareanameoutput = true;
  s_.showareanames = true;
  sink(true).list_begins("l");
  sink().area_entered("Eins\n");
  sink().area_entered("Zwei\n");
  EXPECT_EQ(out(), "Eins\n");
}

TEST_F(Sink, AnAreaEndsWithItsList) {
  s_.showareanames = true;
  s_.allareanameoutput = true;
  s_.nolines = true;
  sink().list_begins("eins");
  sink().area_entered("AREA x\n");
  sink().list_ends();
  sink().list_begins("zwei");
  found("A.ZIP 1 a\n");             // no area block of the list before
  sink().area_entered("AREA y\n");  // nothing pending to list
  EXPECT_EQ(out(), "A.ZIP 1 a\n");
}

TEST_F(Sink, SummaryWithTheCountAndFooters) {
  s_.etext.assign("Gefunden: @#@\\Ende");
  for (auto& footer : s_.footers) footer = off_text();
  s_.footers[0].assign("Fuss\n");
  s_.footers[7].assign("Sieben\n");
  s_.footer_count = 12;
  sink().write_run_summary(12, s_.etext.view());
  EXPECT_EQ(out(), "==\nGefunden: 12\nEnde\n\nFuss\nSieben\n\n");
  // Only the footers in force are written; the end text is the one the run ends with.
  s_.footer_count = 6;
  sink().write_run_summary(3, "Abbruch: @#");
  EXPECT_EQ(out(), "==\nGefunden: 12\nEnde\n\nFuss\nSieben\n\n==\nAbbruch: 3\n\nFuss\n\n");
}

// What a pipe holds now, without waiting for more.
std::string waiting(int fd) {
  char bytes[4096];
  const ssize_t n = ::read(fd, bytes, sizeof bytes);
  return n > 0 ? std::string(bytes, static_cast<std::size_t>(n)) : "";
}

// On a terminal each entry, with the lines before it, and each listed area is shown as soon as
// it is written; elsewhere results wait for a large write.
TEST_F(Sink, OnATerminalEachEntryIsShownAtOnce) {
  s_.allareanameoutput = true;
  s_.showareanames = true;
  for (bool terminal : {true, false}) {
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_NONBLOCK), 0);
    {
      Channel out(pipe[1], LineEnds::kLf, terminal ? Display::kTerminal : Display::kBytes);
      ResultSink sink(s_, table_, out, nullptr, console_);
      sink.list_begins("l");
      sink.area_entered("Eins\n");
      sink.area_entered("Zwei\n");
      EXPECT_EQ(waiting(pipe[0]), terminal ? "<<\nEins\n>>\n" : "") << terminal;
      EntryBuffer entry;
      entry.add("A.ZIP 1 a\n");
      sink.entry_found(entry);
      EXPECT_EQ(waiting(pipe[0]), terminal ? "==\nDatei: l\n--\n<<\nZwei\n>>\nA.ZIP 1 a\n" : "")
          << terminal;
    }
    ::close(pipe[0]);
    ::close(pipe[1]);
  }
}

}  // namespace
}  // namespace zeb
