/*
 * Checks what reading a packed list gives, both the unpacked text and the exact error line, with
 * the input assembled in memory. The fixture writes each list to a file in a temporary directory,
 * opens it through open_list and reads it to its end. A failure is folded into the returned
 * string, so one comparison covers results and errors alike. The byte positions expected in errors
 * follow from the sizes of the joined pieces. The last test goes without the file and puts a
 * StreamSource straight on a source that fails.
 */
#include "input/stream_source.h"

#include <gtest/gtest.h>
#include <lz4frame.h>
#include <stdlib.h>
#include <zstd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "input/list_opener.h"
#include "support/test_archives.h"

namespace zeb {
namespace {

using namespace std::string_literals;

// Frames made in memory by the packers' own libraries.
std::string zstd_frame(const std::string& bytes) {
  std::string out(ZSTD_compressBound(bytes.size()), '\0');
  // The bound is the worst case, so the string shrinks to what was written. An error code is a
  // size_t near its maximum, which makes resize throw.
  out.resize(ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), 3));
  return out;
}

std::string lz4_frame(const std::string& bytes) {
  std::string out(LZ4F_compressFrameBound(bytes.size(), nullptr), '\0');
  out.resize(LZ4F_compressFrame(out.data(), out.size(), bytes.data(), bytes.size(), nullptr));
  return out;
}

// A skippable frame of size bytes (first byte 0x50 + kind).
std::string skippable(std::size_t size, int kind = 0) {
  // The s suffix keeps this a string concatenation; on a plain literal the char would be added to
  // a pointer. With four magic and four length bytes in front, a frame takes size + 8 bytes. kind
  // must stay within 0 to 15.
  return static_cast<char>(0x50 + kind) + "\x2A\x4D\x18"s +
         test::little_endian(static_cast<unsigned>(size), 4) + std::string(size, '\x01');
}

// A list source over bytes that fails with the system's text after them.
class FailingSource final : public ListSource {
 public:
  explicit FailingSource(std::string bytes) : bytes_(std::move(bytes)) {}
  long read(char* buffer, std::size_t size) override {
    // -1 and not 0, so running out counts as a failed read and not as the end of the list.
    if (bytes_.empty()) return -1;
    const std::size_t n = std::min(size, bytes_.size());
    bytes_.copy(buffer, n);
    bytes_.erase(0, n);
    return static_cast<long>(n);
  }
  std::string error() const override { return "Input/output error"; }

 private:
  std::string bytes_;
};

class Streams : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, as mkdtemp puts the final name into it.
    char templ[] = "/tmp/zeb-stream-XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    dir_ = templ;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Everything the list at bytes gives; "<error: ...>" where it failed.
  std::string read_list(const std::string& bytes) {
    const std::string path = dir_ + "/list";
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before open_list reads it.
    std::ofstream(path, std::ios::binary) << bytes;
    test::NeverStop never;
    OpenedList list = open_list(path, never);
    if (list.fault() != ListFault::kNone) return "<fault>";
    return read_all(list.source());
  }

  static std::string read_all(ListSource& source) {
    std::string text, buffer(1 << 16, '\0');
    while (true) {
      const long n = source.read(buffer.data(), buffer.size());
      // Text read before the failure stays in front, so a case can expect kA followed by an error.
      if (n < 0) return text + "<error: " + source.error() + ">";
      if (n == 0) return text;
      text.append(buffer.data(), static_cast<std::size_t>(n));
    }
  }

  std::string dir_;
};

const std::string kA = "A.ZIP 1 01.01.95 erste\r\n";
const std::string kB = "B.ZIP 2 01.01.95 zweite\r\n";

struct Case {
  std::string packed;
  std::string read;
  const char* what;
};

// The positions: skippable(5) fills bytes 0 to 12, so the text after it is reported at byte 13;
// skippable(1000) is 1008 bytes long, and cut to 700 it ends after byte 700.
TEST_F(Streams, SkippableFramesArePassedOverWhereverTheyStand) {
  const std::string z = zstd_frame(kA), l = lz4_frame(kA);
  const std::string text = "A.ZIP 1 Text\r\n";
  const Case cases[] = {
      {skippable(4) + z, kA, "zstd after one (a parallel packer's)"},
      {skippable(4) + l, kA, "lz4 after one"},
      {skippable(3) + skippable(9, 15) + z + zstd_frame(kB), kA + kB, "two before"},
      {z + skippable(12, 14) + zstd_frame(kB), kA + kB, "zstd in the middle"},
      {l + skippable(7) + lz4_frame(kB) + skippable(1), kA + kB, "lz4 in the middle and last"},
      {z + skippable(40, 14), kA, "an index last"},
      {skippable(300000) + z + skippable(300000), kA, "longer than a block"},
      {skippable(5) + skippable(0, 1), "", "frames only: empty"},
      {skippable(5) + zstd_frame(""), "", "an empty frame"},
      {skippable(1000).substr(0, 700), "<error: abgeschnitten nach Byte 700>", "cut off"},
      {skippable(5) + text,
       "<error: besch\x84"
       "digt bei Byte 13 (kein zstd- oder lz4-Rahmen)>",
       "text after one"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_list(c.packed), c.read) << c.what;
}

TEST_F(Streams, WhatFollowsTheLastStreamIsReadOnOrReported) {
  auto damaged_at = [](std::size_t at) {
    return "<error: besch\x84"
           "digt bei Byte " +
           std::to_string(at) + " (fremde Daten nach dem Ende der gepackten Daten)>";
  };
  // Its first byte is neither zero padding nor the start of a gzip, zstd or lz4 frame, so damage
  // is reported right there, even when a good stream follows.
  const std::string garbage = "\x01 danach";
  for (const auto& frame : {&zstd_frame, &lz4_frame, &test::gzip_stored}) {
    const std::string a = (*frame)(kA), b = (*frame)(kB);
    const std::string zeros(100, '\0');
    const Case cases[] = {
        {a + b, kA + kB, "a further stream"},
        {a + zeros, kA, "zeros up to the end"},
        {a + zeros + b, kA + kB, "zeros between streams"},
        {a + garbage + b, kA + damaged_at(a.size()), "garbage between"},
        {a + garbage, kA + damaged_at(a.size()), "garbage after"},
        {a + zeros + garbage, kA + damaged_at(a.size() + 100), "garbage after zeros"},
        {(*frame)(""), "", "a stream of nothing"},
    };
    // a[0], the frame's first byte, differs between the packers and shows which one failed.
    for (const Case& c : cases) EXPECT_EQ(read_list(c.packed), c.read) << c.what << " " << a[0];
    // What was unpacked before a cut may come first.
    const std::string cut = read_list(a.substr(0, a.size() - 3));
    // Three bytes less can leave all the data intact (in gzip they belong to the length at the
    // end), so only the part from the error on is compared. Without an error, substr throws and
    // the test fails.
    EXPECT_EQ(cut.substr(cut.find("<error")),
              "<error: abgeschnitten nach Byte " + std::to_string(a.size() - 3) + ">")
        << a[0];
  }
}

TEST(StreamSource, ReadErrorBelowIsTheSystemsText) {
  // Declared before source, which keeps references to it and to never.
  FailingSource failing(test::gzip_stored(std::string(70000, 'x')).substr(0, 66000));
  test::NeverStop never;
  StreamSource source(Packing::kGzip, failing, never);
  std::string buffer(1 << 16, '\0');
  long n;
  while ((n = source.read(buffer.data(), buffer.size())) > 0) {
  }
  EXPECT_EQ(n, -1);
  EXPECT_EQ(read_failure_text(source), "Fehler beim Lesen der Fileliste!\nInput/output error\n");
}

}  // namespace
}  // namespace zeb
