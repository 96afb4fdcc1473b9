// Small tar, LHA, RAR and gzip archives made in memory for the tests, so that they need no
// packer.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "search/list_source.h"

namespace zeb::test {

// A run that is never stopped.
struct NeverStop final : StopCheck {
  bool should_stop() override { return false; }
};

struct Member {
  std::string name;
  std::string bytes;
  bool directory = false;
};

// A tar archive of the members (POSIX magic unless another is given), each header with the
// checksum the packers write.
inline std::string tar_archive(const std::vector<Member>& members,
                               const std::string& magic = std::string("ustar\0"
                                                                      "00",
                                                                      8)) {
  std::string archive;
  for (const Member& m : members) {
    std::string block(512, '\0');
    block.replace(0, m.name.size(), m.name);
    block.replace(100, 7, m.directory ? "0000755" : "0000644");
    char size[12];
    std::snprintf(size, sizeof size, "%011o", static_cast<unsigned>(m.bytes.size()));
    block.replace(124, 11, size);
    block.replace(136, 11, "14000000000");
    block[156] = m.directory ? '5' : '0';
    block.replace(257, 8, magic);
    unsigned sum = 0;
    for (std::size_t i = 0; i < 512; ++i)
      sum += i >= 148 && i < 156 ? ' ' : static_cast<unsigned char>(block[i]);
    char check[8];
    std::snprintf(check, sizeof check, "%06o", sum);
    block.replace(148, 8, std::string(check, 6) + std::string("\0 ", 2));
    archive += block + m.bytes + std::string((512 - m.bytes.size() % 512) % 512, '\0');
  }
  return archive + std::string(1024, '\0');
}

// The CRC-32 of gzip, zip and RAR.
inline unsigned crc32(const std::string& bytes) {
  unsigned crc = 0xFFFFFFFF;
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
  }
  return ~crc;
}

inline std::string little_endian(unsigned v, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += static_cast<char>(v >> (8 * i));
  return out;
}

// An LHA archive of stored ("-lh0-") members with level-0 headers.
inline std::string lha_archive(const std::vector<Member>& members) {
  auto crc16 = [](const std::string& bytes) {
    unsigned crc = 0;
    for (unsigned char c : bytes) {
      crc ^= c;
      for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
  };
  std::string archive;
  for (const Member& m : members) {
    const unsigned crc = crc16(m.bytes);
    std::string header(2, '\0');
    header.append("-lh0-");
    header.append(little_endian(static_cast<unsigned>(m.bytes.size()), 4));
    header.append(little_endian(static_cast<unsigned>(m.bytes.size()), 4));
    header.append(little_endian(0x21210000, 4));
    header.append({'\x20', '\0', static_cast<char>(m.name.size())});
    header.append(m.name);
    header.append({static_cast<char>(crc), static_cast<char>(crc >> 8)});
    header[0] = static_cast<char>(header.size() - 2);
    unsigned sum = 0;
    for (std::size_t i = 2; i < header.size(); ++i) sum += static_cast<unsigned char>(header[i]);
    header[1] = static_cast<char>(sum);
    archive += header + m.bytes;
  }
  return archive + '\0';
}

// A RAR archive (the format before RAR 5) of stored members; directories are left out.
inline std::string rar_archive(const std::vector<Member>& members) {
  // Each block: the low 16 bits of the CRC-32 of what follows them in the block.
  auto block = [](const std::string& rest) { return little_endian(crc32(rest), 2) + rest; };
  std::string archive("Rar!\x1A\x07\x00", 7);
  archive += block(std::string("\x73\x00\x00\x0D\x00", 5) + std::string(6, '\0'));
  for (const Member& m : members) {
    if (m.directory) continue;
    const auto size = static_cast<unsigned>(m.bytes.size());
    std::string head("\x74\x00\x80", 3);  // a file, with the data size given
    head += little_endian(static_cast<unsigned>(32 + m.name.size()), 2);
    head += little_endian(size, 4) + little_endian(size, 4) + '\0';  // packed, unpacked, DOS
    head += little_endian(crc32(m.bytes), 4) + little_endian(0x21210000, 4);
    head += std::string("\x14\x30", 2);  // version 2.0, stored
    head += little_endian(static_cast<unsigned>(m.name.size()), 2) + little_endian(0x20, 4);
    archive += block(head + m.name) + m.bytes;
  }
  return archive + block(std::string("\x7B\x00\x40\x07\x00", 5));
}

// A gzip stream that holds the bytes in stored deflate blocks.
inline std::string gzip_stored(const std::string& bytes) {
  std::string out("\x1F\x8B\x08\0\0\0\0\0\0\xFF", 10);
  std::size_t at = 0;
  do {
    const std::size_t n = bytes.size() - at < 65535 ? bytes.size() - at : 65535;
    out += static_cast<char>(at + n == bytes.size() ? 1 : 0);
    out += little_endian(static_cast<unsigned>(n), 2) +
           little_endian(~static_cast<unsigned>(n), 2) + bytes.substr(at, n);
    at += n;
  } while (at < bytes.size());
  return out + little_endian(crc32(bytes), 4) +
         little_endian(static_cast<unsigned>(bytes.size()), 4);
}

}  // namespace zeb::test
