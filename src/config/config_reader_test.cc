/*
 * Runs the config reader on real files in a scratch directory and checks the settings, switches
 * and error texts that come out. read writes ZEB.ZEB and hands over to read_config_file, which
 * keeps the fault and prints its report into a string. Settings and arguments live as long as the
 * fixture, so a second read in one test builds on what the first left behind.
 */
#include "config/config_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/settings.h"
#include "base/translation.h"
#include "config/paths.h"
#include "output/channel.h"
#include "output/error_report.h"

namespace zeb {
namespace {

// A reader whose program directory is a scratch directory and whose reports go to memory.
class ConfigReader : public ::testing::Test {
 protected:
  // The file-list argument takes index 0, so switches() starts at 1; it also counts towards the
  // limit of 99.
  ConfigReader() { args_.add("liste.lst"); }
  ~ConfigReader() override { std::filesystem::remove_all(dir_); }

  static std::string make_dir() {
    std::string templ = ::testing::TempDir() + "zebcfg-XXXXXX";
    return ::mkdtemp(templ.data());
  }

  void write(const std::string& name, std::string_view bytes) {
    std::ofstream f(dir_ + "/" + name, std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // Reads ZEB.ZEB holding bytes; true when every line was taken. A fault is kept in last_ and
  // written as the driver writes it.
  bool read(std::string_view bytes) {
    write("ZEB.ZEB", bytes);
    return read_config_file();
  }
  bool read_config_file() {
    last_ = read_config(config_);
    if (last_) report_.write(*last_);
    return !last_;
  }

  // The config switches appended behind the file-list argument.
  std::vector<std::string> switches() const {
    std::vector<std::string> result;
    for (std::size_t i = 1; i < args_.size(); ++i) result.emplace_back(args_[i].view());
    return result;
  }

  Settings& s() { return settings_; }
  const std::string& out() {
    out_.flush();
    return out_text_;
  }

  // The order of the members matters: places_ is built from dir_, and report_ and config_ are
  // built from members above them.
  const std::string dir_ = make_dir();
  Settings settings_;
  ArgumentList args_;
  TranslationTable translation_;
  std::string out_text_;
  // Each line feed reaches the string as CR LF, hence the "\r\n" in the expected reports.
  Channel out_{&out_text_, LineEnds::kCrLf};
  ErrorReport report_{out_, settings_};
  const FilePlaces places_ = FilePlaces::only(dir_);
  ConfigContext config_{settings_, args_, translation_, places_};
  std::optional<Fault> last_;
};

TEST_F(ConfigReader, KeysAreCaseInsensitivePrefixesOfTheLine) {
  ASSERT_TRUE(read("LINE1=+++++\nline2 =abc\nLiNe3\nBTEXT=x=y\nspace= #\n"));
  EXPECT_EQ(s().line1.view(), "+++++");
  EXPECT_EQ(s().line2.view(), "abc");                 // the value follows the first '='
  EXPECT_EQ(s().line3.view(), std::string(79, '='));  // no '=': the line is ignored
  EXPECT_EQ(s().btext.view(), "x=y");
  EXPECT_EQ(s().space, ' ');  // blanks belong to the value
}

TEST_F(ConfigReader, SwitchKeysAppendConfigSwitchesInLineOrder) {
  // Sixteen lines give fifteen switches: the last one has no '=' and is dropped. Kinds without a
  // value ignore one, so "nolines=0" gives "-l"; "such" has an empty prefix and passes its value
  // on bare.
  ASSERT_TRUE(
      read("such=Dos Box\ninclude=a\nexclude=b\noinclude=c\nfoundfile=res.txt\n"
           "nolines=0\nfilenamesuche\nmask=egal\nappend_foundfile\nareainclude=d\n"
           "areaexclude=*\nareasign=AREA\nshowareanames\nallareanameoutput\nneufiles\n"
           "include\n"));
  EXPECT_EQ(switches(),
            (std::vector<std::string>{"Dos Box", "-ia", "-eb", "-oc", "-dres.txt", "-l", "-f", "-!",
                                      "-a", "-#id", "-#e*", "-#=AREA", "-#n", "-#a", "-n"}));
}

TEST_F(ConfigReader, FlagsNeedNoValueAndCannotBeSwitchedOff) {
  ASSERT_TRUE(
      read("nobeep=0\ndelete_foundfile\ntranslate_umlaute\nscreenoutput\n"
           "force_errorlevel_0\ndelete_downloadcounter\nareacontrol\ncmdftrextd\n"));
  EXPECT_TRUE(s().nobeep);
  EXPECT_TRUE(s().delete_foundfile);
  EXPECT_TRUE(s().translate_umlaute);
  EXPECT_TRUE(s().screenoutput);
  EXPECT_TRUE(s().force_errorlevel_0);
  EXPECT_TRUE(s().delete_downloadcounter);
  EXPECT_TRUE(s().areacontrol);
  EXPECT_TRUE(s().cmdftrextd);
  EXPECT_FALSE(s().translate_nonascii);
}

TEST_F(ConfigReader, FootersKeepTheirLineFeedWithinSeventyNine) {
  // "cmdfoote12" avoids the clash that sends "cmdfooter10" to the first footer: a line starting
  // with "cmdfooter1" matches that key.
  ASSERT_TRUE(read("cmdfooter10=Text\ncmdfoote12=Zwoelf\r\nfooter2_3=" + std::string(78, 'a') +
                   "\nfooter2_4=" + std::string(79, 'b') + "\nfooter2_5=" + std::string(90, 'c') +
                   "\nfooter1_1=\nfooter3_6=Ende"));
  EXPECT_EQ(s().cmdfooter[0].view(), "Text\n");  // cmdfooter10 is cmdfooter1
  EXPECT_EQ(s().cmdfooter[9].view(), "OFF" + std::string(76, ' '));
  EXPECT_EQ(s().cmdfooter[11].view(), "Zwoelf\n");
  // 78 characters and the line feed fill the 79 places; with 79 or more the line feed is cut off.
  EXPECT_EQ(s().footer[1][2].view(), std::string(78, 'a') + "\n");
  EXPECT_EQ(s().footer[1][3].view(), std::string(79, 'b'));
  EXPECT_EQ(s().footer[1][4].view(), std::string(79, 'c'));
  EXPECT_EQ(s().footer[0][0].view(), "\n");      // empty: becomes "OFF" in its slot
  EXPECT_EQ(s().footer[2][5].view(), "Ende\n");  // the end of the file ends the line
}

TEST_F(ConfigReader, DirectTextsAreCut) {
  // All values but the editor's are longer than their limit: 90 is cut to 79, 120 to 101 and 185
  // to 179. The editor key refuses what is too long, so its value has to fit.
  ASSERT_TRUE(read("line1=" + std::string(90, '1') + "\netext=" + std::string(90, 'e') +
                   "\nareanameline1=" + std::string(120, 'a') +
                   "\nfileliste2=" + std::string(185, 'f') + "\neditor=vi -n\n"));
  EXPECT_EQ(s().line1.view(), std::string(79, '1'));
  EXPECT_EQ(s().etext.view(), std::string(79, 'e'));
  EXPECT_EQ(s().areanameline1.view(), std::string(101, 'a'));
  EXPECT_EQ(s().fileliste[2].view(), std::string(179, 'f'));
  EXPECT_EQ(s().editor.view(), "vi -n");
}

TEST_F(ConfigReader, OpenValuesAreIgnored) {
  // None of these lines has a usable value: "space=" is empty, "[" is one sign instead of two, and
  // the others have no '='.
  ASSERT_TRUE(read("space=\nspace\ndownloadcountersign=[\ndownloadcountersign\nsuch\n"));
  EXPECT_EQ(s().space, '_');
  EXPECT_FALSE(s().kill_downloadcounter);
  EXPECT_TRUE(switches().empty());
  ASSERT_TRUE(read("downloadcountersign=[]x\nspace=#x\n"));
  EXPECT_TRUE(s().kill_downloadcounter);
  EXPECT_EQ(s().downloadcountersign[0], '[');
  EXPECT_EQ(s().downloadcountersign[1], ']');
  EXPECT_EQ(s().space, '#');
}

TEST_F(ConfigReader, CommentsEmptyLinesAndUnknownKeys) {
  // "x" gets past the check for empty lines, since it counts two characters with its line feed,
  // and then matches no key. The blanks before "line1=y" keep that key from matching.
  ASSERT_TRUE(read(";line1=x\n\n\r\nx\nunbekannt=1\n  line1=y\nsuchen=z\n"));
  EXPECT_EQ(s().line1.view(), std::string(79, '='));
  EXPECT_EQ(switches(), std::vector<std::string>{"z"});  // "suchen" starts with "such"
}

TEST_F(ConfigReader, CrLfGivesTheSameValues) {
  ASSERT_TRUE(read("etext=Ende\r\ncmdfooter1=Fuss\r\n"));
  EXPECT_EQ(s().etext.view(), "Ende");
  EXPECT_EQ(s().cmdfooter[0].view(), "Fuss\n");
}

TEST_F(ConfigReader, LongLinesAreReadIn199CharacterPieces) {
  // The second piece of the long line is a line of its own.
  std::string first = "etext=" + std::string(193, 'x');  // 199 characters
  // The first piece is full without a line feed, so "btext=" starts the second piece and is found
  // as a key.
  ASSERT_TRUE(read(first + "btext=zweites Stueck\r\n"));
  EXPECT_EQ(s().etext.view(), std::string(79, 'x'));
  EXPECT_EQ(s().btext.view(), "zweites Stueck");
  // A line of 198 characters and CR LF is one piece with its line feed.
  ASSERT_TRUE(read("cmdfooter2=" + std::string(187, 'y') + "\r\ncmdfooter3=z\r\n"));
  // The line feed was read but is the 188th character of the footer and falls to the cut at 79.
  EXPECT_EQ(s().cmdfooter[1].view(), std::string(79, 'y'));
  EXPECT_EQ(s().cmdfooter[2].view(), "z\n");
}

TEST_F(ConfigReader, NewFileSignsAndTheirLimits) {
  ASSERT_TRUE(read("neufsign=*#\nneufsign=_NEU\n"));
  ASSERT_EQ(s().neufsign.size(), 2u);
  EXPECT_EQ(s().neufsign[1].view(), "_NEU");

  EXPECT_FALSE(read("neufsign=" + std::string(40, 'n') + "\n"));
  ASSERT_TRUE(last_);
  EXPECT_EQ(last_->what, Fault::What::kParameter);
  // No nobeep was read, so the report sounds the bell (\a) before its message.
  EXPECT_EQ(out(), "ZEB 3.1 (ZANTO QUERBAN-TOLMIXERS)\r\nParameter: |" + std::string(40, 'n') +
                       "|\r\n\aParameter zu lang (max. 39 Zeichen)!\r\n");
}

TEST_F(ConfigReader, OverlongEditorIsRefused) {
  // nobeep stands before the refused line and is already applied when the report is written, so no
  // \a appears.
  EXPECT_FALSE(read("nobeep\neditor=" + std::string(180, 'e') + "\n"));
  EXPECT_EQ(out(), "ZEB 3.1 (ZANTO QUERBAN-TOLMIXERS)\r\nParameter: |" + std::string(180, 'e') +
                       "|\r\nParameter zu lang (max. 179 Zeichen)!\r\n");
  EXPECT_EQ(s().editor.view(), "edit");
}

TEST_F(ConfigReader, TooManySwitchesAreRefused) {
  std::string config = "nobeep\n";
  for (int i = 0; i < 98; ++i) config += "include=t" + std::to_string(i) + "\n";
  ASSERT_TRUE(read(config));  // 1 argument and 98 switches: 99 entries
  // The second read appends all 98 switches again, so the list goes back to its one argument
  // first.
  args_.clear();
  args_.add("liste.lst");
  // Flushes what the channel holds, so that it cannot turn up in the string after the clear.
  out();
  out_text_.clear();
  EXPECT_FALSE(read(config + "include=zuviel\n"));
  EXPECT_EQ(out(),
            "ZEB 3.1 (ZANTO QUERBAN-TOLMIXERS)\r\nParameter: |-izuviel|\r\n"
            "Zu viele Parameter (max. 99)!\r\n");
}

TEST_F(ConfigReader, MissingFileIsReported) {
  s().config_stem.assign("mycfg.txt");
  EXPECT_FALSE(read_config_file());
  EXPECT_EQ(last_->what, Fault::What::kConfigMissing);
  EXPECT_EQ(out(), "ZEB 3.1 (ZANTO QUERBAN-TOLMIXERS)\r\nGesuchter Config-Filename: " + dir_ +
                       "/MYCFG.TXT.ZEB\r\n\a*** Config-File nicht vorhanden bzw. fehlerhaft! "
                       "***\r\nWenn KEIN Config-File verwendet werden soll, bitte Parameter "
                       "'-c' angeben!!!\r\n");
  // A name in other letter case is found.
  write("mycfg.txt.zeb", "nobeep\n");
  EXPECT_TRUE(read_config_file());
  // The path kept is the upper-case one, not the name of the file that was opened.
  EXPECT_EQ(s().config_path.view(), dir_ + "/MYCFG.TXT.ZEB");
}

TEST_F(ConfigReader, SanitizeUsesTheTableForTextsAndFixedCharactersForLines) {
  ASSERT_TRUE(
      read("translate_nonascii\netext=\xCD\xCD Ende \xC5\nline1=\xCD\xCD\xCD\t\n"
           "areanameline1=\xC4@\\x\nareanameline2=\x01\xC4\n"
           "cmdfooter1=\xB3 Fuss\n"));
  // etext goes through the table, where 0xC5 has no pair and turns into a blank.
  EXPECT_EQ(s().etext.view(), "== Ende  ");
  EXPECT_EQ(s().line1.view(), "----");
  // "@\" is printable and survives the cleaning, to be expanded later.
  EXPECT_EQ(s().areanameline1.view(), "/@\\x");
  EXPECT_EQ(s().areanameline2.view(), "\\\\");
  EXPECT_EQ(s().cmdfooter[0].view(), "| Fuss\n");  // the line feed stays
}

TEST_F(ConfigReader, SanitizeUsesTheTranslationFile) {
  write("zebtrans.lat", "\xCD=#\n");
  ASSERT_TRUE(read("translate_nonascii\nbtext=\xCD\xB3\n"));
  // The file's only pair replaces the built-in ones, so 0xB3 has none left and becomes a blank.
  EXPECT_EQ(s().btext.view(), "# ");
}

TEST_F(ConfigReader, WithoutTranslationTextsStayAsRead) {
  ASSERT_TRUE(read("etext=\xCD\nline1=\xCD\t\n"));
  EXPECT_EQ(s().etext.view(), "\xCD");
  EXPECT_EQ(s().line1.view(), "\xCD\t");
}

TEST_F(ConfigReader, ExpandAreaLines) {
  ASSERT_TRUE(read("areanameline1=\xC4\xC4\xC4@\\ AREA:\nareanameline2=a@b@@\\c@\n"));
  expand_area_lines(settings_);
  EXPECT_EQ(s().areanameline1.view(), "\xC4\xC4\xC4\n AREA:");
  EXPECT_EQ(s().areanameline2.view(), "a@b@\nc@");  // an '@' before anything else stays
}

TEST_F(ConfigReader, ExpandAreaLinesCutsToSeventyNineVisibleCharacters) {
  expand_area_lines(settings_);  // the default: 79 '-' and 23 blanks
  EXPECT_EQ(s().areanameline1.view(), std::string(79, '-'));
  // The 101 characters are read in full. The two pairs turn into two line feeds, and the 99
  // characters left are cut to 79 + 2 = 81.
  ASSERT_TRUE(read("areanameline1=@\\@\\" + std::string(97, 'x') + "\n"));
  expand_area_lines(settings_);
  EXPECT_EQ(s().areanameline1.view(), "\n\n" + std::string(79, 'x'));
}

}  // namespace
}  // namespace zeb
