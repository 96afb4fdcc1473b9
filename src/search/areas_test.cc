/*
 * Feeds heading lines to enter_area() and checks the area state, the console and the output after
 * them. The fixture's console records text and colour changes in one string, so their order is
 * checked too. An area is echoed or listed when the next heading leaves it, so the tests of both
 * enter one area more than they expect to see.
 */
#include "search/areas.h"

#include <gtest/gtest.h>

#include <string>

#include "driver/memory_program.h"
#include "output/entry_output.h"

namespace zeb {
namespace {

// Records what reaches the console: text, and colour changes as "<14>".
class RecordingConsole : public NullConsole {
 public:
  void con_write(std::string_view bytes) override { text.append(bytes); }
  void con_set_color(int color) override { text += "<" + std::to_string(color) + ">"; }
  std::string text;
};

class AreaTracking : public ::testing::Test {
 protected:
  Settings& s() { return program_.settings; }
  AreaState& areas() { return program_.areas; }
  const std::string& out() { return memory_.output(); }

  // Stands before the two references below, which bind to its parts: members are initialised in
  // declaration order.
  MemoryProgram<RecordingConsole> memory_{".", false};
  Program& program_ = memory_.program;
  RecordingConsole& console_ = memory_.console;
};

TEST_F(AreaTracking, HeadingSetsNameAndPendingArea) {
  enter_area(program_, "AREA Utilities\n");
  EXPECT_EQ(areas().area_name.view(), "AREA Utilities");
  EXPECT_TRUE(areas().area_pending);
  EXPECT_TRUE(areas().area_allowed);
  enter_area(program_, std::string(120, 'n'));  // no line end, cut to 79
  EXPECT_EQ(areas().area_name.view(), std::string(79, 'n'));
}

TEST_F(AreaTracking, IncludeAndExcludeFoldOnlyAsciiLetters) {
  // With every area excluded, only an include term lets one in: util matches UTILITIES, while
  // Spiele matches nothing and stays out.
  s().areaexclude_all = true;
  s().areainclude.add("util");
  s().areaexclude.add("\x84rger");
  enter_area(program_, "AREA UTILITIES\n");
  EXPECT_TRUE(areas().area_allowed);
  enter_area(program_, "AREA Spiele\n");
  EXPECT_FALSE(areas().area_allowed);
  enter_area(program_, "AREA Util \x8Erger\n");  // Ä is not ä: not excluded
  EXPECT_TRUE(areas().area_allowed);
  enter_area(program_, "AREA Util \x84rger\n");  // exclude wins over include
  EXPECT_FALSE(areas().area_allowed);
}

TEST_F(AreaTracking, TranslatedNameButUntranslatedFilter) {
  s().translate_nonascii = true;
  s().translate_umlaute = true;
  s().areaexclude.add("\x8E");
  program_.translation.build_default_table();
  // The exclude term is matched against the heading as read, so byte 8E still hits although the
  // translated name no longer holds it. It becomes Ae before a small letter and AE before the tab.
  enter_area(program_, "\xBA \x8Epfel \x8E\tX\xBA\n");
  EXPECT_EQ(areas().area_name.view(), "I Aepfel AE\tXI");
  EXPECT_FALSE(areas().area_allowed);
}

TEST_F(AreaTracking, ConsoleEchoOfEveryAreaOnce) {
  s().areacontrol = true;
  enter_area(program_, "AREA Eins\n");  // echoes the empty name of no area
  enter_area(program_, "AREA Zwei\n");
  s().showareanames = true;
  write_area_block(program_);           // echoes "AREA Zwei" with its first entry
  enter_area(program_, "AREA Drei\n");  // already echoed: nothing
  EXPECT_EQ(console_.text, "\r\n<14><7>\r\n<14>AREA Eins<7>\r\n<14>AREA Zwei<7>");
  areas().areaonly_mode = true;
  enter_area(program_, "AREA Vier\n");
  EXPECT_EQ(console_.text, "\r\n<14><7>\r\n<14>AREA Eins<7>\r\n<14>AREA Zwei<7>");
  // Only the direct write_area_block() call wrote a block; leaving an area writes none here, as
  // allareanameoutput is not set.
  EXPECT_EQ(out(), std::string(79, '-') + std::string(23, ' ') + "\nAREA Zwei\n" +
                       std::string(79, '-') + std::string(23, ' ') + "\n");
}

TEST_F(AreaTracking, ListingWritesTheAreaBeingLeft) {
  s().allareanameoutput = true;
  s().showareanames = true;
  s().areanameline1.assign("<<");
  s().areanameline2.assign(">>");
  enter_area(program_, "Eins\n");
  enter_area(program_, "Zwei\n");
  areas().areaonly_mode = true;
  enter_area(program_, "Drei\n");
  // Eins, left in normal mode, stands between both name lines; Zwei, left with areaonly_mode on,
  // is written as its bare name.
  EXPECT_EQ(out(), "<<\nEins\n>>\nZwei\n");
  // Without showareanames nothing is listed.
  s().showareanames = false;
  enter_area(program_, "Vier\n");
  EXPECT_EQ(out(), "<<\nEins\n>>\nZwei\n");
}

}  // namespace
}  // namespace zeb
