#include "input/list_opener.h"

#include <gtest/gtest.h>
#include <lzma.h>
#include <malloc.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "input/unpack_limits.h"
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

  // Everything the list gives, read chunk bytes at a time; "<error: ...>" where it failed,
  // the member it failed in quoted first.
  static std::string read_all(ListSource& source, std::size_t chunk) {
    std::string text, buffer(chunk, '\0');
    while (true) {
      const long n = source.read(buffer.data(), chunk);
      const std::string member = source.failed_member();
      if (n < 0)
        return text + "<error: " + (member.empty() ? "" : "\"" + member + "\" ") + source.error() +
               ">";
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

// Standard input that passes a skippable frame of 64 MiB and then a zstd frame: a stop
// that comes while the frame is read over ends the read there.
TEST_F(OpenList, LongSkippableFrameOnStandardInputStopsWhenAsked) {
  struct StopAfter final : StopCheck {
    bool should_stop() override { return --asks < 0; }
    int asks = 3;
  };
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  const int saved = ::dup(STDIN_FILENO);
  ASSERT_GE(saved, 0);
  ASSERT_EQ(::dup2(ends[0], STDIN_FILENO), STDIN_FILENO);
  ::close(ends[0]);
  constexpr unsigned kFrame = 64u << 20;
  std::thread writer([&] {
    const std::string text = "A.ZIP 1 01.01.95 dahinter\n";
    const std::string after = "\x28\xB5\x2F\xFD\x00\x00"s +
                              test::little_endian(static_cast<unsigned>(1 | text.size() << 3), 3) +
                              text;
    auto put = [&](const std::string& bytes) {
      return ::send(ends[1], bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
             static_cast<ssize_t>(bytes.size());
    };
    const std::string zeros(1 << 16, '\0');
    bool open = put("\x50\x2A\x4D\x18"s + test::little_endian(kFrame, 4));
    for (unsigned sent = 0; open && sent < kFrame; sent += zeros.size()) open = put(zeros);
    if (open) put(after);
    ::close(ends[1]);
  });
  StopAfter stop;
  {
    OpenedList list = open_list("-", stop);
    EXPECT_EQ(list.fault(), ListFault::kNone);
    if (list.fault() == ListFault::kNone) {
      EXPECT_EQ(read_all(list.source(), 1 << 16).substr(0, 7), "<error:");
    }
  }
  EXPECT_LT(stop.asks, 0);
  ::dup2(saved, STDIN_FILENO);  // the writer's end now fails, and it ends
  ::close(saved);
  writer.join();
}

// A file (or standard input) of many small skippable frames before its zstd frame: the stop
// is asked while they are passed over.
TEST_F(OpenList, ManySkippableFramesStopWhenAsked) {
  struct StopAfter final : StopCheck {
    bool should_stop() override { return --asks < 0; }
    int asks = 3;
  };
  std::string frames;
  for (int i = 0; i < 20000; ++i) frames += "\x50\x2A\x4D\x18"s + std::string(4, '\0');
  const std::string text = "A.ZIP 1 01.01.95 dahinter\n";
  const std::string path =
      write(frames + "\x28\xB5\x2F\xFD\x00\x00"s +
            test::little_endian(static_cast<unsigned>(1 | text.size() << 3), 3) + text);
  StopAfter stop;
  OpenedList list = open_list(path, stop);
  ASSERT_EQ(list.fault(), ListFault::kNone);
  EXPECT_EQ(read_all(list.source(), 1 << 16).substr(0, 7), "<error:");
  EXPECT_LT(stop.asks, 0);
}

// text packed by liblzma as xz or lzma with a 4 KiB dictionary, its header then made to
// claim dictionary bytes (xz: the nearest size its one byte can name).
std::string lzma_packed(const std::string& text, bool xz, std::uint64_t dictionary) {
  lzma_options_lzma options;
  lzma_lzma_preset(&options, 0);
  options.dict_size = 4096;
  lzma_filter filters[] = {{LZMA_FILTER_LZMA2, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  lzma_stream s = LZMA_STREAM_INIT;
  EXPECT_EQ(
      xz ? lzma_stream_encoder(&s, filters, LZMA_CHECK_CRC32) : lzma_alone_encoder(&s, &options),
      LZMA_OK);
  std::string out(text.size() + 4096, '\0');
  s.next_in = reinterpret_cast<const std::uint8_t*>(text.data());
  s.avail_in = text.size();
  s.next_out = reinterpret_cast<std::uint8_t*>(out.data());
  s.avail_out = out.size();
  EXPECT_EQ(lzma_code(&s, LZMA_FINISH), LZMA_STREAM_END);
  out.resize(s.total_out);
  lzma_end(&s);
  if (!xz) {
    out.replace(1, 4, test::little_endian(static_cast<unsigned>(dictionary), 4));
    return out;
  }
  // The block header after the 12 bytes of the stream header: size, flags, the filter
  // (LZMA2, one byte of properties), padding, its CRC-32.
  EXPECT_EQ(out.substr(12, 5), std::string("\x02\x00\x21\x01\x00", 5));
  int code = 0;
  while (((2u | (code & 1u)) << (code / 2 + 11)) < dictionary) ++code;
  out[16] = static_cast<char>(code);
  out.replace(20, 4, test::little_endian(test::crc32(out.substr(12, 8)), 4));
  return out;
}

// A dictionary or window over the limit is refused before the memory is taken, with a
// report that names the limit; up to the limit the list is read.
TEST_F(OpenList, DictionaryOverTheLimitIsRefused) {
  const std::string text = "A.ZIP 1 01.01.95 erste\nB.ZIP 2 01.01.95 zweite\n";
  const std::string refused = "<refused>";
  auto xz = [&](std::uint64_t dictionary) { return lzma_packed(text, true, dictionary); };
  // A bare lzma stream is recognised with a dictionary of 128 MiB at the most (with a larger
  // one it is text), so it never comes near the limit.
  auto lzma = [&](std::uint64_t dictionary) { return lzma_packed(text, false, dictionary); };
  // zstd: a frame of one raw block, its window 2^log.
  auto zstd = [&](int log) {
    return "\x28\xB5\x2F\xFD\x00"s + static_cast<char>((log - 10) << 3) +
           test::little_endian(static_cast<unsigned>(1 | text.size() << 3), 3) + text;
  };
  const std::pair<std::string, std::string> cases[] = {
      {xz(4096), text},          {xz(kWindowLimit), text}, {xz(kWindowLimit + 1), refused},
      {xz(2ull << 30), refused}, {lzma(4096), text},       {lzma(128 << 20), text},
      {zstd(28), text},          {zstd(29), refused},
  };
  for (const auto& [packed, expected] : cases) {
    OpenedList list = open(write(packed));
    ASSERT_EQ(list.fault(), ListFault::kNone);
    std::string read = read_all(list.source(), 1 << 16);
    const std::size_t error = read.find("<error: ");
    if (error != std::string::npos && read.find(kOverWindowLimit, error) != std::string::npos)
      read = read.substr(0, error) + refused;
    EXPECT_EQ(read, expected);
  }
}

// An unpacker gives its memory back as soon as its list is read, also where an archive ends
// before the stream it is packed in, so that the list the thread reads next finds the limit
// whole.
TEST_F(OpenList, UnpackersGiveTheirMemoryBackAtTheEnd) {
  const std::string text = "A.ZIP 1 01.01.95 erste\n";
  const std::uint64_t dictionary = std::uint64_t{192} << 20;
  const std::string lists[] = {lzma_packed(text, true, dictionary),
                               lzma_packed(test::tar_archive({{"a.lst", text}}), true, dictionary)};
  for (const std::string& packed : lists) {
    const std::size_t before = ::mallinfo2().hblkhd;
    OpenedList list = open(write(packed));
    ASSERT_EQ(list.fault(), ListFault::kNone);
    EXPECT_EQ(read_all(list.source(), 1 << 16), text);
    EXPECT_LT(::mallinfo2().hblkhd, before + (dictionary / 2));
  }
  // A list refused for what its stream holds (an ARJ archive) is never read: it gives the
  // memory back at once.
  const std::size_t before = ::mallinfo2().hblkhd;
  const std::string arj = "\x60\xEA\x2A\x00"s + std::string(300000, 'x');
  OpenedList refused = open(write(lzma_packed(arj, true, dictionary)));
  EXPECT_EQ(refused.fault(), ListFault::kArj);
  EXPECT_LT(::mallinfo2().hblkhd, before + (dictionary / 2));
}

// A number as a 7z header writes it: the first byte's leading one bits count the bytes after.
std::string seven_zip_number(std::uint64_t v) {
  std::string out;
  int extra = 0;
  while (extra < 8 && v >= (std::uint64_t{1} << (7 * (extra + 1)))) ++extra;
  out += static_cast<char>((0xFF00 >> extra & 0xFF) | (extra < 8 ? v >> (8 * extra) : 0));
  for (int i = 0; i < extra; ++i) out += static_cast<char>(v >> (8 * i));
  return out;
}

// A 7z archive: its start header, then body and header (the next header).
std::string seven_zip(const std::string& body, const std::string& header) {
  const std::string start = test::little_endian(static_cast<unsigned>(body.size()), 4) +
                            std::string(4, '\0') +
                            test::little_endian(static_cast<unsigned>(header.size()), 4) +
                            std::string(4, '\0') + test::little_endian(test::crc32(header), 4);
  return "7z\xBC\xAF\x27\x1C\x00\x04"s + test::little_endian(test::crc32(start), 4) + start + body +
         header;
}

// A 7z archive of count empty members, its header not packed.
std::string seven_zip_of_empty_members(int count) {
  const auto number = seven_zip_number;
  const std::string all_set(static_cast<std::size_t>((count + 7) / 8), '\xFF');
  std::string names(1, '\0');  // not external
  for (int i = 0; i < count; ++i)
    for (char c : "f" + std::to_string(i) + '\0') names += std::string{c, '\0'};
  const std::string header = "\x01\x05"s + number(count) + "\x0E" + number(all_set.size()) +
                             all_set + "\x0F" + number(all_set.size()) + all_set + "\x11" +
                             number(names.size()) + names + "\0\0"s;
  return seven_zip("", header);
}

// An archive whose member table, told from its header, would take more than the limit is
// refused before the search; one within it is read.
TEST_F(OpenList, MemberTableOverTheLimitIsRefused) {
  OpenedList few = open(write(seven_zip_of_empty_members(3)));
  ASSERT_EQ(few.fault(), ListFault::kNone);
  EXPECT_EQ(read_all(few.source(), 1 << 16), "");
  EXPECT_EQ(open(write(seven_zip_of_empty_members(200000))).fault(), ListFault::kOverMemoryLimit);
  // The end of a zip's central directory: 65535 members in a directory of 64 MiB.
  const std::string zip_end = "PK\x05\x06"s + std::string(4, '\0') + "\xFF\xFF\xFF\xFF"s +
                              test::little_endian(64u << 20, 4) + std::string(6, '\0');
  EXPECT_EQ(open(write(zip_end)).fault(), ListFault::kOverMemoryLimit);
}

// The coders of a 7z folder as its header names them: LZMA, LZMA2, PPMd.
std::string lzma_coder(std::uint64_t dictionary) {
  return "\x23\x03\x01\x01\x05\x5D"s + test::little_endian(static_cast<unsigned>(dictionary), 4);
}
std::string lzma2_coder(int code) {
  return "\x21\x21\x01"s + static_cast<char>(code);
}
std::string ppmd_coder(std::uint64_t memory) {
  return "\x23\x03\x04\x01\x05\x06"s + test::little_endian(static_cast<unsigned>(memory), 4);
}

// A 7z archive of one member in one folder unpacked by coder; its header packed by LZMA (with
// a dictionary of header_dictionary) when packed_header.
std::string seven_zip_with_coder(const std::string& coder, bool packed_header,
                                 std::uint64_t header_dictionary = 4096) {
  const auto number = seven_zip_number;
  const std::string body = "A.ZIP 1 01.01.95 erste\n";
  const std::string name = "a\0.\0l\0s\0t\0\0\0"s;
  const std::string header = "\x01\x04\x06"s + number(0) + number(1) + "\x09" +
                             number(body.size()) + "\0\x07\x0B"s + number(1) + "\0"s + number(1) +
                             coder + "\x0C" + number(body.size()) + "\0\0\x05"s + number(1) +
                             "\x11" + number(name.size() + 1) + "\0"s + name + "\0\0"s;
  if (!packed_header) return seven_zip(body, header);
  lzma_options_lzma options;
  lzma_lzma_preset(&options, 0);
  options.dict_size = 4096;
  lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  std::string props(5, '\0');
  EXPECT_EQ(lzma_properties_encode(&filters[0], reinterpret_cast<std::uint8_t*>(props.data())),
            LZMA_OK);
  props.replace(1, 4, test::little_endian(static_cast<unsigned>(header_dictionary), 4));
  lzma_stream s = LZMA_STREAM_INIT;
  EXPECT_EQ(lzma_raw_encoder(&s, filters), LZMA_OK);
  std::string packed(header.size() + 4096, '\0');
  s.next_in = reinterpret_cast<const std::uint8_t*>(header.data());
  s.avail_in = header.size();
  s.next_out = reinterpret_cast<std::uint8_t*>(packed.data());
  s.avail_out = packed.size();
  EXPECT_EQ(lzma_code(&s, LZMA_FINISH), LZMA_STREAM_END);
  packed.resize(s.total_out);
  lzma_end(&s);
  const std::string encoded = "\x17\x06"s + number(body.size()) + number(1) + "\x09" +
                              number(packed.size()) + "\0\x07\x0B"s + number(1) + "\0"s +
                              number(1) + "\x23\x03\x01\x01\x05"s + props + "\x0C" +
                              number(header.size()) + "\0\0"s;
  return seven_zip(body + packed, encoded);
}

// A zip file of one member a.lst: text packed as data with method.
std::string zip_of(unsigned method, unsigned flags, const std::string& data,
                   const std::string& text) {
  using test::little_endian;
  const std::string name = "a.lst";
  const std::string common = little_endian(flags, 2) + little_endian(method, 2) +
                             std::string(4, '\0') + little_endian(test::crc32(text), 4) +
                             little_endian(static_cast<unsigned>(data.size()), 4) +
                             little_endian(static_cast<unsigned>(text.size()), 4) +
                             little_endian(static_cast<unsigned>(name.size()), 2);
  const std::string local = "PK\x03\x04\x3F\x00"s + common + std::string(2, '\0') + name + data;
  const std::string central =
      "PK\x01\x02\x3F\x00\x3F\x00"s + common + std::string(12, '\0') + little_endian(0, 4) + name;
  return local + central + "PK\x05\x06"s + std::string(4, '\0') + little_endian(1, 2) +
         little_endian(1, 2) + little_endian(static_cast<unsigned>(central.size()), 4) +
         little_endian(static_cast<unsigned>(local.size()), 4) + std::string(2, '\0');
}

// An archive whose members name a dictionary over the limit is refused before the search,
// told from its header (a 7z header packed itself is unpacked for it); up to the limit it is
// read.
TEST_F(OpenList, ArchiveDictionaryOverTheLimitIsRefused) {
  const std::string text = "A.ZIP 1 01.01.95 erste\n";
  // zip: LZMA (two bytes of version, two of the properties' size, the properties, the data
  // with its end mark) and xz.
  auto zip_lzma = [&](std::uint64_t dictionary) {
    const std::string alone = lzma_packed(text, false, dictionary);
    return zip_of(14, 2, "\x09\x14\x05\x00"s + alone.substr(0, 5) + alone.substr(13), text);
  };
  auto zip_xz = [&](std::uint64_t dictionary) {
    return zip_of(95, 0, lzma_packed(text, true, dictionary), text);
  };
  const std::uint64_t over = kWindowLimit * 2;
  struct Case {
    std::string archive;
    bool refused;
    const char* what;
  };
  const Case cases[] = {
      {seven_zip_with_coder(lzma_coder(kWindowLimit), false), false, "7z LZMA at the limit"},
      {seven_zip_with_coder(lzma_coder(kWindowLimit + 1), false), true, "7z LZMA over it"},
      {seven_zip_with_coder(lzma2_coder(32), false), false, "7z LZMA2 of 256 MiB"},
      {seven_zip_with_coder(lzma2_coder(33), false), true, "7z LZMA2 of 384 MiB"},
      {seven_zip_with_coder(ppmd_coder(16 << 20), false), false, "7z PPMd of 16 MiB"},
      {seven_zip_with_coder(ppmd_coder(over), false), true, "7z PPMd of 512 MiB"},
      {seven_zip_with_coder(lzma_coder(4096), true), false, "7z header packed"},
      {seven_zip_with_coder(lzma_coder(over), true), true, "7z folder in the packed header"},
      {seven_zip_with_coder(lzma_coder(4096), true, over), true, "7z header's own coder"},
      {zip_lzma(kWindowLimit), false, "zip LZMA at the limit"},
      {zip_lzma(over), true, "zip LZMA over it"},
      {zip_xz(kWindowLimit), false, "zip xz at the limit"},
      {zip_xz(over), true, "zip xz over it"},
  };
  for (const Case& c : cases) {
    OpenedList list = open(write(c.archive));
    EXPECT_EQ(list.fault(), c.refused ? ListFault::kOverWindowLimit : ListFault::kNone) << c.what;
    // The 7z members' bytes are not packed: only the zip files can be read.
    if (!c.refused && list.fault() == ListFault::kNone && c.archive.starts_with("PK")) {
      EXPECT_EQ(read_all(list.source(), 1 << 16), text) << c.what;
    }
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
