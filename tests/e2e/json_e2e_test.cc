// End-to-end: --json writes JSON Lines on standard output in place of the results.

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "support/real_lists.h"
#include "zeb_runner.h"

namespace zeb::test {
namespace {

class Json : public ZebRun {};

// Only the entry lines: no header, frames or end text.
const std::string kBare =
    "btext=OFF\netext=OFF\nline1=OFF\nline2=OFF\nline3=OFF\nareasign=File Area : \n";

// Outside and inside an area (its name with an umlaut), quotes, a backslash and a control
// byte, a continuation line, CR LF and LF line ends, a line far over 199 bytes, whose pieces
// count as one line.
const std::string kList =
    "FREI.ZIP 1 01.01.95 dos ohne Bereich\r\n"
    "File Area : Werkzeuge f\x81r \"DOS\"\r\n"
    "DOS1.ZIP 10 01.01.95 Ein \"dos\" Werkzeug\\x\x01\tz\r\n"
    "              | mehr zu dos\r\n"
    "ANDERS.ZIP 1 01.01.95 nichts\r\n"
    "LANG.ZIP 5 01.01.95 dos " +
    std::string(250, 'y') +
    "\n"
    "NEXT.ZIP 1 01.01.95 dos\n";

const std::string kRecords =
    R"({"type":"begin","list":"liste?.lst"})"
    "\n"
    R"({"type":"entry","list":"liste?.lst","line":1,"area":null,"name":"FREI.ZIP",)"
    R"("text":["FREI.ZIP 1 01.01.95 dos ohne Bereich"]})"
    "\n"
    R"({"type":"entry","list":"liste?.lst","line":3,"area":"File Area : Werkzeuge f)"
    "\u00fc"
    R"(r \"DOS\"","name":"DOS1.ZIP","text":["DOS1.ZIP 10 01.01.95 Ein \"dos\" Werkzeug\\x)"
    "\u263a"
    R"(\tz","              | mehr zu dos"]})"
    "\n"
    R"({"type":"entry","list":"liste?.lst","line":6,"area":"File Area : Werkzeuge f)"
    "\u00fc"
    R"(r \"DOS\"","name":"LANG.ZIP","text":["LANG.ZIP 5 01.01.95 dos )" +
    std::string(79 - 24, 'y') +
    R"("]})"
    "\n"
    R"({"type":"entry","list":"liste?.lst","line":7,"area":"File Area : Werkzeuge f)"
    "\u00fc"
    R"(r \"DOS\"","name":"NEXT.ZIP","text":["NEXT.ZIP 1 01.01.95 dos"]})"
    "\n"
    R"({"type":"end","list":"liste?.lst","found":4})"
    "\n";

TEST_F(Json, RecordsOfAListByteForByte) {
  write_file("ZEB.ZEB", kBare);
  write_file("liste\x01.lst", kList);
  const RunResult r = run({"liste\x01.lst", "--json", "dos"});
  EXPECT_EQ(r.out, kRecords + R"({"type":"summary","found":4,"lists":1,"lists_with_hits":1,)"
                              R"("complete":true})"
                              "\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 4);
  // Nothing found: the summary alone.
  const RunResult none = run({"liste\x01.lst", "xyz", "--json"});
  EXPECT_EQ(none.out,
            R"({"type":"summary","found":0,"lists":1,"lists_with_hits":0,"complete":true})"
            "\n");
  EXPECT_EQ(none.status, 0);
}

// The output file is written as without the option, headers and all; standard output carries
// the records alone, also with screenoutput; translation and the download counter apply to the
// text lines as they are written.
TEST_F(Json, OutputFileAsWithoutTheOptionAndTextAsWritten) {
  write_file("ZEB.ZEB",
             "screenoutput\nbtext=Anfang\netext=Ende @#\nareasign=File Area : \n"
             "showareanames\n");
  write_file("liste.lst", kList);
  const RunResult plain = run({"liste.lst", "dos", "-dplain.txt"});
  const RunResult json = run({"liste.lst", "dos", "-djson.txt", "--json"});
  EXPECT_EQ(read_file("json.txt"), read_file("plain.txt"));
  EXPECT_EQ(json.out.substr(0, 36), R"({"type":"begin","list":"liste.lst"})"
                                    "\n");
  EXPECT_EQ(json.status, plain.status);

  write_file("zahl.lst",
             "Z.ZIP [12] 1 Gr\x94\xE1"
             "e dos\r\n");
  for (const char* options :
       {"translate_nonascii\n", "translate_nonascii\ntranslate_umlaute\n",
        "translate_nonascii\nkill_downloadcounter\ndownloadcountersign=[]\n",
        "translate_nonascii\nkill_downloadcounter\ndelete_downloadcounter\ndownloadcountersign=[]"
        "\n"}) {
    write_file("ZEB.ZEB", kBare + options);
    const RunResult plain = run({"zahl.lst", "dos"});
    const RunResult json = run({"zahl.lst", "dos", "--json"});
    ASSERT_EQ(plain.status, 1) << options;
    ASSERT_NE(plain.out,
              "Z.ZIP [12] 1 Gr\x94\xE1"
              "e dos\r\n")
        << options;
    const std::string text = plain.out.substr(0, plain.out.size() - 2);  // without CR LF
    EXPECT_NE(json.out.find(R"("name":"Z.ZIP","text":[")" + text + "\"]}\n"), std::string::npos)
        << json.out << " / " << plain.out;
  }
}

// An archive of two members is one list, its lines counted across both.
TEST_F(Json, ArchiveMembersCountAsOneList) {
  write_file("ZEB.ZEB", kBare);
  write_file("a.lst", "A.ZIP 1 01.01.95 erste dos\r\nX.ZIP 1 01.01.95 nichts\r\n");
  write_file("b.lst", "B.ZIP 2 01.01.95 zweite dos\r\n");
  ASSERT_EQ(run_shell("zip -q zwei.zip a.lst b.lst").status, 0);
  const RunResult r = run({"zwei.zip", "dos", "--json"});
  EXPECT_EQ(r.out, R"({"type":"begin","list":"zwei.zip"})"
                   "\n"
                   R"({"type":"entry","list":"zwei.zip","line":1,"area":null,"name":"A.ZIP",)"
                   R"("text":["A.ZIP 1 01.01.95 erste dos"]})"
                   "\n"
                   R"({"type":"entry","list":"zwei.zip","line":3,"area":null,"name":"B.ZIP",)"
                   R"("text":["B.ZIP 2 01.01.95 zweite dos"]})"
                   "\n"
                   R"({"type":"end","list":"zwei.zip","found":2})"
                   "\n"
                   R"({"type":"summary","found":2,"lists":1,"lists_with_hits":1,"complete":true})"
                   "\n");
}

// A run stopped by a fault or a signal ends the list it was in and says it is not complete;
// the report goes to standard error, without the tone.
TEST_F(Json, StoppedRunIsNotComplete) {
  write_file("ZEB.ZEB", kBare);
  std::string list;
  for (int i = 0; i < 20000; ++i) list += "F" + std::to_string(i) + ".ZIP 1 01.01.95 treffer\r\n";
  write_file("gross.lst", list);
  ASSERT_EQ(run_shell("gzip -c gross.lst | head -c 30000 > cut.gz").status, 0);
  const RunResult cut = run({"cut.gz", "treffer", "--json"});
  const std::string ends = R"({"type":"end","list":"cut.gz","found":)";
  const std::size_t end = cut.out.rfind(ends);
  ASSERT_NE(end, std::string::npos) << cut.out.substr(cut.out.size() - 200);
  const std::string found =
      cut.out.substr(end + ends.size(), cut.out.find('}', end) - end - ends.size());
  EXPECT_EQ(cut.out.substr(cut.out.find('\n', end) + 1),
            R"({"type":"summary","found":)" + found +
                R"(,"lists":1,"lists_with_hits":1,"complete":false})"
                "\n");
  EXPECT_NE(cut.err.find("Fehler beim Entpacken der Fileliste!"), std::string::npos);
  EXPECT_EQ(cut.err.find('\a'), std::string::npos);
  EXPECT_EQ(cut.status, 1);

  // The signal came while the list kept silent: its last entry, whole, is decided.
  const RunResult signalled =
      run_signalled({"-", "treffer", "--json"},
                    "A.ZIP 1 01.01.95 treffer\r\nB.ZIP 1 01.01.95 treffer\r\n", SIGTERM);
  EXPECT_EQ(signalled.out,
            R"({"type":"begin","list":"-"})"
            "\n"
            R"({"type":"entry","list":"-","line":1,"area":null,"name":"A.ZIP",)"
            R"("text":["A.ZIP 1 01.01.95 treffer"]})"
            "\n"
            R"({"type":"entry","list":"-","line":2,"area":null,"name":"B.ZIP",)"
            R"("text":["B.ZIP 1 01.01.95 treffer"]})"
            "\n"
            R"({"type":"end","list":"-","found":2})"
            "\n"
            R"({"type":"summary","found":2,"lists":1,"lists_with_hits":1,"complete":false})"
            "\n");
  EXPECT_EQ(signalled.status, 128 + SIGTERM);
}

// Every real list and a collection of them, in a few modes: each line parses, the text
// lines are the plain run's through the test's own glyph table, line N of the list is the
// entry's head line (json_check.py).
TEST_F(Json, ParsesAndMatchesThePlainRunOnEveryRealList) {
  const std::string dir = real_list_dir();
  std::vector<std::string> lists = real_list_names();
  ASSERT_FALSE(lists.empty()) << "no lists in " << dir;
  write_file("ZEB.ZEB", kBare + "areasign=Area\n");
  std::filesystem::create_directories(path("lists"));
  for (std::size_t i = 0; i < lists.size(); ++i) {
    std::filesystem::copy_file(dir + "/" + lists[i], path("lists/" + lists[i]));
    lists[i] = "lists/" + lists[i];
  }
  // And every byte but the line ends, in every place of a line.
  std::string every_byte;
  for (int shift = 0; shift < 16; ++shift) {
    for (int from = 1; from < 256; from += 48) {
      std::string line = "B" + std::to_string(shift) + ".ZIP 1 dos a " + std::string(shift, 'x');
      for (int b = from; b < from + 48 && b < 256; ++b)
        if (b != '\n' && b != '\r') line += static_cast<char>(b);
      every_byte += line + "\r\n";
    }
  }
  write_file("lists/every-byte.lst", every_byte);
  lists.push_back("lists/every-byte.lst");
  lists.push_back("lists");  // the collection
  const std::string check = "python3 " ZEB_SOURCE_DIR "/tests/e2e/json_check.py " ZEB_SOURCE_DIR
                            "/tests/data/cp437.txt plain.txt json.txt";
  for (const std::string& list : lists) {
    for (const std::vector<std::string>& mode :
         std::vector<std::vector<std::string>>{{"a"}, {"dos", "-iutil"}, {"a", "-f"}}) {
      SCOPED_TRACE(list + " " + mode[0] + " " + mode.back());
      std::vector<std::string> args = {list};
      args.insert(args.end(), mode.begin(), mode.end());
      const RunResult plain = run(args);
      args.push_back("--json");
      const RunResult json = run(args);
      EXPECT_EQ(json.status, plain.status);
      write_file("plain.txt", plain.out);
      write_file("json.txt", json.out);
      const RunResult checked = run_shell(check);
      EXPECT_EQ(checked.out + checked.err, "");
      EXPECT_EQ(checked.status, 0);
    }
  }
}

}  // namespace
}  // namespace zeb::test
