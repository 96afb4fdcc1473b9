#include "input/list_opener.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/test_archives.h"

namespace zeb {
namespace {

using namespace std::string_literals;

class OpenList : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/zeb-input-XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    dir_ = templ;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string write(const std::string& bytes) {
    const std::string path = dir_ + "/list";
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  OpenedList open(const std::string& path) { return open_list(path, never_); }

  // Everything the list gives, read chunk bytes at a time; "<error: ...>" where it failed.
  static std::string read_all(ListSource& source, std::size_t chunk) {
    std::string text, buffer(chunk, '\0');
    while (true) {
      const long n = source.read(buffer.data(), chunk);
      if (n < 0) return text + "<error: " + source.error() + ">";
      if (n == 0) return text;
      text.append(buffer.data(), static_cast<std::size_t>(n));
    }
  }

  std::string dir_;
  test::NeverStop never_;
};

const std::vector<test::Member> kMembers = {
    {"a.lst", "A.ZIP 1 01.01.95 ohne Zeilenende"}, {"sub", "", true},
    {"b.lst", "B.ZIP 2 01.01.95 endet mit CR\r"},  {"leer.lst", ""},
    {"c.lst", "C.ZIP 3 01.01.95 dritte\n"},
};
const std::string kJoined =
    "A.ZIP 1 01.01.95 ohne Zeilenende\nB.ZIP 2 01.01.95 endet mit CR\r\nC.ZIP 3 01.01.95 dritte\n";

TEST_F(OpenList, ArchiveMembersFollowEachOtherAndEachEndsItsLastLine) {
  const std::string archives[] = {test::tar_archive(kMembers), test::lha_archive(kMembers),
                                  test::rar_archive(kMembers),
                                  test::gzip_stored(test::tar_archive(kMembers))};
  for (const std::string& archive : archives) {
    for (std::size_t chunk : {1, 7, 1 << 16}) {
      OpenedList list = open(write(archive));
      ASSERT_EQ(list.fault(), ListFault::kNone);
      EXPECT_EQ(read_all(list.source(), chunk), kJoined) << chunk;
    }
  }
}

TEST_F(OpenList, PlainFileIsReadStraightFromItsDescriptor) {
  for (const std::string& text : {"PKZ204G.EXE 202k PKZIP 2.04g\r\n"s, ""s, "\x1F"s}) {
    OpenedList list = open(write(text));
    ASSERT_EQ(list.fault(), ListFault::kNone);
    EXPECT_NE(dynamic_cast<DescriptorSource*>(&list.source()), nullptr);
    EXPECT_EQ(read_all(list.source(), 5), text);
  }
}

TEST_F(OpenList, FaultsBeforeTheSearch) {
  const std::string seven_zip = "7z\xBC\xAF\x27\x1C\x00\x04"s + std::string(40, '\0');
  const std::string arj = "\x60\xEA\x2A\x00"s + std::string(60, 'x');
  EXPECT_EQ(open(dir_ + "/fehlt.lst").fault(), ListFault::kCannotOpen);
  EXPECT_EQ(open(dir_).fault(), ListFault::kCannotOpen);
  EXPECT_EQ(open(write(arj)).fault(), ListFault::kArj);
  EXPECT_EQ(open(write(test::gzip_stored(arj))).fault(), ListFault::kArj);
  EXPECT_EQ(open(write(test::gzip_stored(seven_zip))).fault(), ListFault::kNeedsFile);
}

TEST_F(OpenList, DamageIsReportedAfterTheBytesBeforeIt) {
  // Two stored blocks; the second is cut short.
  const std::string text(70000, 'x');
  const std::string packed = test::gzip_stored(text);
  OpenedList list = open(write(packed.substr(0, 66000)));
  ASSERT_EQ(list.fault(), ListFault::kNone);
  const std::string read = read_all(list.source(), 1 << 16);
  // What was unpacked before the cut comes first, at least the whole first block.
  const std::size_t cut = read.find("<error: ");
  ASSERT_NE(cut, std::string::npos);
  EXPECT_GE(cut, 65535u);
  EXPECT_EQ(read.substr(0, cut), text.substr(0, cut));
  EXPECT_EQ(read.substr(cut), "<error: abgeschnitten nach Byte 66000>");
  EXPECT_EQ(read_failure_text(list.source()),
            "Fehler beim Entpacken der Fileliste!\nabgeschnitten nach Byte 66000\n");
}

// A stop that comes while the unpacking yields nothing (members without content) ends the
// read there, not after the members.
TEST_F(OpenList, UnpackingThatYieldsNothingStopsWhenAsked) {
  struct StopAfter final : StopCheck {
    bool should_stop() override { return --asks < 0; }
    int asks = 3;
  };
  std::vector<test::Member> empty_members;
  for (int i = 0; i < 3000; ++i) empty_members.push_back({"leer" + std::to_string(i), ""});
  empty_members.push_back({"z.lst", "Z.ZIP 1 01.01.95 dahinter\n"});
  std::string empty_streams;
  for (int i = 0; i < 20000; ++i) empty_streams += test::gzip_stored("");
  const std::string lists[] = {test::tar_archive(empty_members),
                               test::gzip_stored(test::tar_archive(empty_members)),
                               empty_streams + test::gzip_stored("Z.ZIP 1 01.01.95 dahinter\n")};
  for (const std::string& packed : lists) {
    StopAfter stop;
    OpenedList list = open_list(write(packed), stop);
    ASSERT_EQ(list.fault(), ListFault::kNone);
    EXPECT_EQ(read_all(list.source(), 1 << 16).substr(0, 7), "<error:");
    EXPECT_LT(stop.asks, 0);
  }
}

TEST_F(OpenList, DamagedMemberIsNamed) {
  std::string archive = test::lha_archive(kMembers);
  archive[archive.find("B.ZIP")] = 'X';  // its CRC no longer holds
  OpenedList list = open(write(archive));
  ASSERT_EQ(list.fault(), ListFault::kNone);
  const std::string read = read_all(list.source(), 1 << 16);
  EXPECT_EQ(read.substr(0, 33), kJoined.substr(0, 33)) << read;
  EXPECT_NE(read.find("<error: \"b.lst\" besch\x84"
                      "digt ("),
            std::string::npos)
      << read;
}

}  // namespace
}  // namespace zeb
