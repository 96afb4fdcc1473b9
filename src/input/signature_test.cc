/*
 * Checks recognise_packing against signatures and text that begins like them, then against lists
 * of a few bytes. The table's rows are padded to a full head first, so the bytes decide; the short
 * lists go in unpadded, so the length checks do.
 */
#include "input/signature.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_archives.h"

namespace zeb {
namespace {

using namespace std::string_literals;

// A head of the given first bytes, the rest text as a list has it.
std::string head(const std::string& first) {
  std::string text = first;
  while (text.size() < kSignatureBytes) text += "A.ZIP 1 01.01.95 Text\r\n";
  // A tar archive is longer than a head and is cut to its 512-byte header block, which is all
  // is_tar reads.
  return text.substr(0, kSignatureBytes);
}

struct SignatureCase {
  // Rows with zero bytes need the s suffix: a plain literal would end at its first zero.
  std::string first;
  Packing packing;
  const char* what;
};

TEST(RecognisePacking, SignaturesAndTextThatBeginsLikeThem) {
  // Bytes 1 to 4 give a dictionary of 0x00800000, 8 MiB: a power of two in range, so is_lzma
  // accepts it before looking at the FF bytes.
  const std::string lzma = "\x5D\x00\x00\x80\x00"s + std::string(8, '\xFF') + "\x00"s;
  const std::string tar = test::tar_archive({{"liste.lst", "A.ZIP 1 01.01.95 Text\n"}});
  const std::string lha = test::lha_archive({{"liste.lst", "A.ZIP 1 01.01.95 Text\n"}});
  const std::string gnu_tar =
      test::tar_archive({{"liste.lst", "A.ZIP 1 01.01.95 Text\n"}}, "ustar  \0"s);
  std::string bad_sum = tar;
  // The name counts towards the header sum: 'l' (108) becomes 'X' (88), so the sum falls by 20
  // while the stored one stays.
  bad_sum[0] = 'X';
  // In the row with the arj magic before text, "A." reads as header size 0x2E41, 11841, over the
  // 2600 allowed.
  const SignatureCase cases[] = {
      {"\x1F\x8B\x08\x00"s, Packing::kGzip, "gzip"},
      {"BZh91AY&SY", Packing::kBzip2, "bzip2"},
      {"BZh9\x17\x72\x45\x38\x50\x90", Packing::kBzip2, "empty bzip2"},
      {"\xFD"
       "7zXZ\0"s,
       Packing::kXz, "xz"},
      {lzma, Packing::kLzma, "lzma"},
      {"\x28\xB5\x2F\xFD", Packing::kZstd, "zstd"},
      {"\x04\x22\x4D\x18", Packing::kLz4, "lz4"},
      {"\x02\x21\x4C\x18", Packing::kLz4, "legacy lz4"},
      {"\x1F\x9D\x90", Packing::kCompress, "compress"},
      {"PK\x03\x04", Packing::kZip, "zip"},
      {"PK\x05\x06", Packing::kZip, "empty zip"},
      {"7z\xBC\xAF\x27\x1C", Packing::kSevenZip, "7z"},
      {"Rar!\x1A\x07\x00"s, Packing::kRar, "rar"},
      {"Rar!\x1A\x07\x01\x00"s, Packing::kRar5, "rar5"},
      {"MSCF\0\0\0\0"s, Packing::kCab, "cab"},
      {lha, Packing::kLha, "lha"},
      {tar, Packing::kTar, "posix tar"},
      {gnu_tar, Packing::kTar, "gnu tar"},
      {"\x60\xEA\x2A\x00"s, Packing::kArj, "arj"},
      // Text: a list's first head line may start with the same letters.
      {"PKZ204G.EXE 202k 01.02.93 PKZIP 2.04g", Packing::kPlain, "PKZ204G.EXE"},
      {"PK\x03 broken", Packing::kPlain, "PK without the fourth byte"},
      {"BZh91.ZIP   12k Bezahl-Box", Packing::kPlain, "BZh9 text"},
      {"Rar!2.ZIP  RAR-Hilfen", Packing::kPlain, "Rar! text"},
      {"MSCF.ZIP  Kabinett", Packing::kPlain, "MSCF text"},
      {"7zip.zip 7-Zip", Packing::kPlain, "7zip text"},
      {"`\xEA"
       "A.ZIP",
       Packing::kPlain, "arj magic before text"},
      {"\x1F\x9D\x7F", Packing::kPlain, "compress magic with unknown flags"},
      {"]" + std::string(13, 'A'), Packing::kPlain, "lzma properties byte before text"},
      {"  -lh5- 01234567890123 liste", Packing::kPlain, "lha method in text"},
      {bad_sum, Packing::kPlain, "tar with a wrong checksum"},
      {"", Packing::kPlain, "empty list"},
  };
  for (const auto& c : cases) EXPECT_EQ(recognise_packing(head(c.first)), c.packing) << c.what;
}

TEST(RecognisePacking, ShortListsAreText) {
  // "BZh9" is short of the 10 bytes is_bzip2 needs, and 60 EA of the 4 for is_arj.
  for (const std::string& first : {"\x1F"s, "PK\x03"s, "BZh9"s, "Rar!\x1A\x07"s, "\x60\xEA"s})
    EXPECT_EQ(recognise_packing(first), Packing::kPlain) << first;
  EXPECT_EQ(recognise_packing("\x1F\x8B\x08"s), Packing::kGzip);  // cut off: the unpacker says so
}

}  // namespace
}  // namespace zeb
