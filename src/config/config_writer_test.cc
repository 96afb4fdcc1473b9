/*
 * Checks that settings turn into the exact bytes of a config file and that such a file gives the
 * settings back. The first three tests compare the text of config_file_text in memory. The
 * WriteConfig tests work on disk in a scratch directory: in the round trip, parse_command_line
 * fills one Program from ZEB.ZEB, write_config saves its settings under the mask_file name, and a
 * second Program loads the saved file for a field-by-field comparison. The arguments handed to
 * write_config matter as much as the settings, since they decide whether a mask line is saved.
 */
#include "config/config_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/program.h"

namespace zeb {
namespace {

std::string rep(char c, std::size_t n) {
  return std::string(n, c);
}

TEST(ConfigWriter, DefaultSettings) {
  Settings s;
  s.mask = true;
  // The 79 characters of a text at OFF. btext and etext are written even so, because the writer
  // tests for a leading OF only on footers and on rows marked kTextUnlessOf.
  const std::string off = "OFF" + rep(' ', 76);
  EXPECT_EQ(config_file_text(s, true),
            "space=_\r\n;\r\n;\r\n"
            "btext=" +
                off + "\r\netext=" + off + "\r\n" + "line1=" + rep('=', 79) +
                "\r\nline2=" + rep('-', 79) + "\r\nline3=" + rep('=', 79) + "\r\n;\r\n;\r\n" +
                "areanameline1=" + rep('-', 79) + rep(' ', 23) + "\r\n" +
                "areanameline2=" + rep('-', 79) + rep(' ', 23) + "\r\n;\r\n" +
                "mask\r\neditor=edit\r\n;\r\n;\r\n;\r\n;\r\n;\r\n;\r\n;\r\n;\r\n;\r\n");
  // The mask setting is still true here. Its line needs both the setting and write_mask_line, so
  // the argument alone removes it.
  EXPECT_EQ(config_file_text(s, false).find("mask\r\n"), std::string::npos);
}

TEST(ConfigWriter, EveryRowInOrder) {
  Settings s;
  s.space = '+';
  s.such.add("dos box");
  // An empty term gives no line: the output goes from such=dos+box straight to such=win.
  s.such.add("");
  s.such.add("win");
  s.include.add("a b");
  s.oinclude.add("o");
  s.foundfile.assign("RES.TXT");
  s.delete_foundfile = s.append_foundfile = s.nolines = true;
  s.btext.assign("Begin");
  s.etext.clear();
  // Comes out as "line1===", one '=' from the writer and two from the value.
  s.line1.assign("==");
  s.line2.clear();
  s.line3.assign("--");
  s.areasign.add("Area: ");
  s.areanameline1.assign("--@\\ A");
  s.areanameline2.clear();
  s.showareanames = s.allareanameoutput = true;
  s.filenamesuche = s.neufiles = s.translate_nonascii = s.translate_umlaute = true;
  // kill_downloadcounter has no line of its own. It shows in the file through the
  // downloadcountersign line, which is written only while it is set.
  s.screenoutput = s.nobeep = s.kill_downloadcounter = s.delete_downloadcounter = true;
  s.editor.clear();
  s.downloadcountersign = {'[', ']'};
  s.fileliste[0].assign("ALL.LST");
  // File lists are numbered from 0 in the file, so this is fileliste2. Footers are numbered from
  // 1: cmdfooter[0] becomes cmdfooter1 and footer[1][5] becomes footer2_6.
  s.fileliste[2].assign("TWO.LST");
  s.cmdfooter[0].assign("Footer one\n");
  s.cmdfooter[1].assign("Of course\n");  // printed, but not saved
  s.cmdfooter[2].assign(rep('x', 79));   // no line feed of its own
  s.cmdfooter[3].assign("\n");           // an empty config value
  s.footer[0][0].assign("f11\n");
  s.footer[1][5].assign("f26\n");
  // OF counts in mixed case too, so the third footer set writes nothing and leaves just its ';'
  // line.
  s.footer[2][0].assign("oFf\n");
  s.force_errorlevel_0 = s.areacontrol = true;
  s.neufsign.add("*");
  s.neufsign.add("NEW");
  // Never written:
  s.areainclude.add("in");
  s.areaexclude.add("ex");
  s.cmdftrextd = true;
  s.suchdatei.assign("LIST.LST");

  EXPECT_EQ(
      config_file_text(s, true),
      "space=+\r\n;\r\n"
      "such=dos+box\r\nsuch=win\r\ninclude=a+b\r\noinclude=o\r\n;\r\n"
      "foundfile=RES.TXT\r\ndelete_foundfile\r\nappend_foundfile\r\nbtext=Begin\r\n"
      "nolines\r\nline1===\r\nline3=--\r\n;\r\n"
      "areasign=Area: \r\n;\r\n"
      "areanameline1=--@\\ A\r\nshowareanames\r\nallareanameoutput\r\n;\r\n"
      "filenamesuche\r\nneufiles\r\ntranslate_nonascii\r\ntranslate_umlaute\r\n"
      "screenoutput\r\nnobeep\r\ndownloadcountersign=[]\r\ndelete_downloadcounter\r\n;\r\n"
      "fileliste0=ALL.LST\r\nfileliste2=TWO.LST\r\n;\r\n"
      "cmdfooter1=Footer one\ncmdfooter3=" +
          rep('x', 79) + "\ncmdfooter4=\n;\r\n" +
          "footer1_1=f11\n;\r\nfooter2_6=f26\n;\r\n;\r\n"
          "force_errorlevel_0\r\n;\r\nneufsign=*\r\nneufsign=NEW\r\n;\r\nareacontrol\r\n;\r\n");
}

TEST(ConfigWriter, CounterSignsNeverReadAreTwoNulBytes) {
  Settings s;
  s.kill_downloadcounter = true;
  // The length is given because a plain C string would end at the first NUL: 20 characters up to
  // the '=', 2 NUL bytes, then CR LF make 24.
  EXPECT_NE(config_file_text(s, false).find(std::string("downloadcountersign=\0\0\r\n", 24)),
            std::string::npos);
}

// A program in a scratch directory, with memory channels.
class WriteConfig : public ::testing::Test {
 protected:
  // mkdtemp replaces the X's in place, so it needs the writable buffer of a string and not a
  // literal.
  WriteConfig() {
    std::string templ = ::testing::TempDir() + "zebwrite-XXXXXX";
    dir_ = ::mkdtemp(templ.data());
  }
  ~WriteConfig() override { std::filesystem::remove_all(dir_); }

  std::unique_ptr<Program> program(const std::string& dir) {
    auto p = std::make_unique<Program>(out_, err_, con_, dir);
    return p;
  }
  void write(const std::string& name, std::string_view bytes) {
    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // before the next call reads them. Binary mode keeps the line ends as given.
    std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) {
    std::ifstream f(dir_ + "/" + name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

  std::string dir_;
  // Declared before the channels that get pointers to them, so that they are destroyed after them.
  std::string out_text_, err_text_;
  Channel out_{&out_text_, LineEnds::kCrLf};
  Channel err_{&err_text_, LineEnds::kLf};
  NullConsole con_;
};

std::vector<std::string> entries(const auto& list) {
  std::vector<std::string> result;
  for (const auto& entry : list) result.emplace_back(entry.view());
  return result;
}

// Read, written, read again: the same settings, except the area lists and CMDFTREXTD.
TEST_F(WriteConfig, ReadBackGivesTheSameSettings) {
  // The space character is '#', so Dos#Box stands for two words. The last two settings,
  // areainclude and CMDFTREXTD, are there to be lost on saving.
  write("ZEB.ZEB",
        "space=#\nsuch=Dos#Box\ninclude=a#b\nexclude=x\noinclude=o\nfoundfile=RES.TXT\n"
        "append_foundfile\nbtext=Begin @d\netext=End @#\nline1=++\nareasign=AREA \n"
        "areanameline1=-- X\nshowareanames\nneufiles\ntranslate_umlaute\n"
        "screenoutput\nnobeep\neditor=vi\ndownloadcountersign=[]\nfileliste1=ONE.LST\n"
        "cmdfooter1=Bye\ncmdfooter2=" +
            rep('y', 85) +
            "\nfooter3_6=Last\n"
            "force_errorlevel_0\nneufsign=*\nareacontrol\nareainclude=lost\nCMDFTREXTD\n");
  auto first = program(dir_);
  ASSERT_EQ(parse_command_line(*first, {"LIST", "term"}), Next::kSearch);
  first->settings.mask = true;  // as "-!saved" on the command line would have it
  first->settings.mask_file.assign("SAVED");
  std::string path;
  ASSERT_TRUE(write_config(first->settings, first->args, first->run.process_args, dir_, path));
  EXPECT_EQ(path, dir_ + "/SAVED.ZEB");
  // The mask setting is on, but no "-!" argument came from the config file, so the saved file must
  // not reopen the mask.
  EXPECT_EQ(read("SAVED.ZEB").find("\nmask\r\n"), std::string::npos);

  auto second = program(dir_);
  ASSERT_EQ(parse_command_line(*second, {"LIST", "-cSAVED"}), Next::kSearch);
  const Settings& a = first->settings;
  const Settings& b = second->settings;
  // The typed term comes first, then the config file's, in lower case and with its blank back. In
  // the second run both come from the saved file, so this also checks that the order of the lines
  // is kept.
  EXPECT_EQ(entries(b.such), (std::vector<std::string>{"term", "dos box"}));
  EXPECT_EQ(entries(b.such), entries(a.such));
  EXPECT_EQ(entries(b.include), entries(a.include));
  EXPECT_EQ(entries(b.exclude), entries(a.exclude));
  EXPECT_EQ(entries(b.oinclude), entries(a.oinclude));
  EXPECT_EQ(entries(b.areasign), entries(a.areasign));
  EXPECT_EQ(entries(b.neufsign), entries(a.neufsign));
  EXPECT_EQ(b.space, a.space);
  EXPECT_EQ(b.foundfile.view(), a.foundfile.view());
  EXPECT_EQ(b.output_to_file, a.output_to_file);
  EXPECT_EQ(b.append_foundfile, a.append_foundfile);
  for (auto field :
       {&Settings::btext, &Settings::etext, &Settings::line1, &Settings::line2, &Settings::line3})
    EXPECT_EQ((b.*field).view(), (a.*field).view());
  EXPECT_EQ(b.areanameline1.view(), a.areanameline1.view());
  for (auto flag : {&Settings::showareanames, &Settings::neufiles, &Settings::translate_umlaute,
                    &Settings::screenoutput, &Settings::nobeep, &Settings::kill_downloadcounter,
                    &Settings::force_errorlevel_0, &Settings::areacontrol})
    EXPECT_TRUE(b.*flag);
  EXPECT_EQ(b.editor.view(), "vi");
  EXPECT_EQ(b.downloadcountersign, a.downloadcountersign);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(b.fileliste[i].view(), a.fileliste[i].view());
  for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(b.cmdfooter[i].view(), a.cmdfooter[i].view());
  // Of the 85 characters 79 are kept, and the line feed is cut off with the rest. The writer has
  // to add one, or the following line would become part of this footer.
  EXPECT_EQ(b.cmdfooter[1].view(), rep('y', 79));
  for (std::size_t set = 0; set < 3; ++set)
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(b.footer[set][i].view(), a.footer[set][i].view());
  EXPECT_EQ(b.areainclude.size(), 0u);
  EXPECT_FALSE(b.cmdftrextd);
  EXPECT_FALSE(b.mask);
}

TEST_F(WriteConfig, MaskLineKeptWhenTheConfigFileAskedForTheMask) {
  write("ZEB.ZEB", "mask\n");
  auto p = program(dir_);
  // The first two arguments count as typed. The search for "-!" starts at index 2, so "-!out" at
  // index 1 is passed over and the bare "-!" after it keeps the mask line.
  p->run.process_args = 2;
  p->args.add("LIST");
  p->args.add("-!out");
  p->args.add("-!");  // the config switch of the mask line
  p->settings.mask = true;
  p->settings.mask_file.assign("out");
  std::string path;
  ASSERT_TRUE(write_config(p->settings, p->args, p->run.process_args, dir_, path));
  EXPECT_NE(read("OUT.ZEB").find(";\r\nmask\r\n"), std::string::npos);
}

TEST_F(WriteConfig, FileThatCannotBeCreatedGivesFalse) {
  // Opening a directory for writing fails, whatever rights the user has.
  std::filesystem::create_directory(dir_ + "/OUT.ZEB");  // a directory of the same name
  Settings settings;
  settings.mask_file.assign("out");
  std::string path;
  EXPECT_FALSE(write_config(settings, ArgumentList(), 0, dir_, path));
  // The path is filled in before the file is opened, so a caller can name the file in its error
  // message.
  EXPECT_EQ(path, dir_ + "/OUT.ZEB");
}

}  // namespace
}  // namespace zeb
