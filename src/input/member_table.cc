#include "input/member_table.h"

#include <lzma.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "input/unpack_limits.h"

namespace zeb {

namespace {

// What the library holds for a member besides the header bytes that name it.
constexpr std::uint64_t kSevenZipMember = 90;
constexpr std::uint64_t kZipMember = 160;
// The fewest header bytes a 7z member takes: an empty name's terminator.
constexpr std::uint64_t kSevenZipLeastMember = 2;

std::string read_at(int fd, std::uint64_t at, std::size_t size) {
  std::string bytes(size, '\0');
  std::size_t filled = 0;
  while (filled < size) {
    const ssize_t n =
        ::pread(fd, bytes.data() + filled, size - filled, static_cast<off_t>(at + filled));
    if (n <= 0) break;
    filled += static_cast<std::size_t>(n);
  }
  bytes.resize(filled);
  return bytes;
}

std::uint64_t little_endian(const std::string& bytes, std::size_t at, int count) {
  std::uint64_t v = 0;
  for (int i = count - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

// Reads the numbers and bytes of a 7z header; any read past its end fails it for good.
class SevenZipReader {
 public:
  explicit SevenZipReader(const std::string& bytes) : bytes_(bytes) {}
  bool ok() const { return ok_; }

  unsigned byte() {
    if (at_ >= bytes_.size()) {
      ok_ = false;
      return 0;
    }
    return static_cast<unsigned char>(bytes_[at_++]);
  }
  // A number: the first byte's leading one bits count the bytes that follow.
  std::uint64_t number() {
    const unsigned first = byte();
    std::uint64_t v = 0;
    unsigned mask = 0x80;
    for (int i = 0; i < 8; ++i, mask >>= 1) {
      if ((first & mask) == 0) return v | (std::uint64_t{first & (mask - 1)} << (8 * i));
      v |= std::uint64_t{byte()} << (8 * i);
    }
    return v;
  }
  void skip(std::uint64_t count) {
    if (count > bytes_.size() - at_) ok_ = false;
    at_ = ok_ ? at_ + count : bytes_.size();
  }

 private:
  const std::string& bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// The dictionary (or model) a coder of a 7z folder or an xz block allocates, from its
// properties: LZMA, LZMA2 and PPMd; 0 for the others, whose memory is small by their format.
std::uint64_t lzma2_dictionary(unsigned code) {
  if (code > 40) return 0;  // not valid: the unpacker refuses it
  return code == 40 ? 0xFFFFFFFF : std::uint64_t{2 | (code & 1)} << (code / 2 + 11);
}

std::uint64_t coder_dictionary(std::uint64_t method, const std::string& props) {
  constexpr std::uint64_t kLzma = 0x030101, kLzma2 = 0x21, kPpmd = 0x030401;
  if ((method == kLzma || method == kPpmd) && props.size() >= 5) return little_endian(props, 1, 4);
  if (method == kLzma2 && !props.empty()) return lzma2_dictionary(props[0] & 0xFF);
  return 0;
}

// What a 7z StreamsInfo (the packed streams and the folders that unpack them) says, as far as
// it is told here.
struct SevenZipStreams {
  std::uint64_t pack_at = 0;         // the first packed stream, after the start header
  std::uint64_t first_packed = 0;    // its size
  std::uint64_t largest_output = 0;  // the largest size a folder's output unpacks to
  std::uint64_t first_output = 0;
  std::uint64_t dictionary = 0;    // the largest of every coder
  std::uint64_t first_method = 0;  // the first folder's coder when it has one only
  std::string first_props;
};

// Reads a StreamsInfo's PackInfo and UnpackInfo (the sizes of the substreams after them are
// not needed); false when they cannot be told.
bool read_streams(SevenZipReader& in, SevenZipStreams& s) {
  unsigned id = in.byte();
  if (id == 0x06) {  // PackInfo: position, streams, sizes
    s.pack_at = in.number();
    const std::uint64_t packed = in.number();
    for (id = in.byte(); id != 0 && in.ok(); id = in.byte()) {
      if (id != 0x09) return false;
      for (std::uint64_t i = 0; i < packed && in.ok(); ++i) {
        const std::uint64_t size = in.number();
        if (i == 0) s.first_packed = size;
      }
    }
    id = in.byte();
  }
  if (id != 0x07) return in.ok();  // no folders
  if (in.byte() != 0x0B) return false;
  const std::uint64_t folders = in.number();
  if (in.byte() != 0) return false;  // folders kept elsewhere
  std::uint64_t outputs = 0;
  for (std::uint64_t f = 0; f < folders && in.ok(); ++f) {
    const std::uint64_t coders = in.number();
    std::uint64_t ins = 0, outs = 0;
    for (std::uint64_t c = 0; c < coders && in.ok(); ++c) {
      const unsigned flags = in.byte();
      if (flags & 0x80) return false;  // alternative methods: never written
      std::uint64_t method = 0;
      for (unsigned i = 0; i < (flags & 0x0F); ++i) method = method << 8 | in.byte();
      const bool complex = flags & 0x10;
      ins += complex ? in.number() : 1;
      outs += complex ? in.number() : 1;
      std::string props;
      if (flags & 0x20) {
        const std::uint64_t size = in.number();
        for (std::uint64_t i = 0; i < size && i < 8 && in.ok(); ++i)
          props += static_cast<char>(in.byte());
        if (size > 8) in.skip(size - 8);
      }
      s.dictionary = std::max(s.dictionary, coder_dictionary(method, props));
      if (f == 0 && coders == 1) {
        s.first_method = method;
        s.first_props = props;
      }
    }
    if (outs == 0 || ins + 1 < outs) return false;
    for (std::uint64_t b = 0; b + 1 < outs && in.ok(); ++b) in.number(), in.number();
    if (ins - (outs - 1) > 1)
      for (std::uint64_t p = 0; p < ins - (outs - 1) && in.ok(); ++p) in.number();
    outputs += outs;
  }
  if (in.byte() != 0x0C) return false;  // the unpack sizes of every output
  for (std::uint64_t o = 0; o < outputs && in.ok(); ++o) {
    const std::uint64_t size = in.number();
    if (o == 0) s.first_output = size;
    s.largest_output = std::max(s.largest_output, size);
  }
  return in.ok();
}

// The size the packed header unpacks to, from the streams that describe it: the largest of
// the folders' unpack sizes. 0 when it cannot be told.
std::uint64_t encoded_header_size(SevenZipReader& in) {
  SevenZipStreams streams;
  return read_streams(in, streams) ? streams.largest_output : 0;
}

std::uint64_t seven_zip_table(int fd) {
  const std::string start = read_at(fd, 0, 32);
  if (start.size() < 32) return 0;
  const std::uint64_t offset = little_endian(start, 12, 8);
  const std::uint64_t size = little_endian(start, 20, 8);
  if (offset > (std::uint64_t{1} << 62) || size > (std::uint64_t{1} << 62)) return 0;
  const std::string head =
      read_at(fd, 32 + offset, static_cast<std::size_t>(std::min<std::uint64_t>(size, 4096)));
  if (head.empty()) return 0;
  std::uint64_t header = 0;
  if (head[0] == 0x01) {
    header = size;  // the header as it is
  } else if (head[0] == 0x17) {
    SevenZipReader in(head);
    in.byte();
    header = encoded_header_size(in);
  }
  if (header > (std::uint64_t{1} << 40)) return header;
  return header + header / kSevenZipLeastMember * kSevenZipMember;
}

// The largest dictionary the folders of a 7z header (not packed) name.
std::uint64_t header_dictionary(const std::string& header) {
  SevenZipReader in(header);
  if (in.byte() != 0x01) return 0;
  unsigned id = in.byte();
  if (id == 0x02) {  // the archive's properties
    for (unsigned type = in.byte(); type != 0 && in.ok(); type = in.byte()) in.skip(in.number());
    id = in.byte();
  }
  if (id != 0x04) return 0;  // no members with content (or streams no packer writes)
  SevenZipStreams streams;
  read_streams(in, streams);
  return streams.dictionary;
}

// The header packed by one LZMA or LZMA2 coder, unpacked (its dictionary within the limit);
// empty when it cannot be.
std::string unpack_header(int fd, const SevenZipStreams& s) {
  const bool lzma2 = s.first_method == 0x21;
  if ((s.first_method != 0x030101 && !lzma2) || s.first_output > kMemberTableLimit ||
      s.first_packed > kMemberTableLimit || s.dictionary > kWindowLimit)
    return {};
  lzma_filter filters[] = {{lzma2 ? LZMA_FILTER_LZMA2 : LZMA_FILTER_LZMA1, nullptr},
                           {LZMA_VLI_UNKNOWN, nullptr}};
  if (lzma_properties_decode(&filters[0], nullptr,
                             reinterpret_cast<const std::uint8_t*>(s.first_props.data()),
                             s.first_props.size()) != LZMA_OK)
    return {};
  const std::string packed = read_at(fd, 32 + s.pack_at, static_cast<std::size_t>(s.first_packed));
  std::string header(static_cast<std::size_t>(s.first_output), '\0');
  lzma_stream stream = LZMA_STREAM_INIT;
  bool done = false;
  if (lzma_raw_decoder(&stream, filters) == LZMA_OK) {
    stream.next_in = reinterpret_cast<const std::uint8_t*>(packed.data());
    stream.avail_in = packed.size();
    stream.next_out = reinterpret_cast<std::uint8_t*>(header.data());
    stream.avail_out = header.size();
    // The coder writes no end mark: the header ends with its size.
    const lzma_ret status = lzma_code(&stream, LZMA_RUN);
    done = (status == LZMA_OK || status == LZMA_STREAM_END) && stream.avail_out == 0;
  }
  lzma_end(&stream);
  free(filters[0].options);
  return done ? header : std::string();
}

// The largest dictionary a 7z archive's folders name: that of the coder its header is packed
// with, and those of the folders the header describes.
std::uint64_t seven_zip_dictionary(int fd) {
  const std::string start = read_at(fd, 0, 32);
  if (start.size() < 32) return 0;
  const std::uint64_t offset = little_endian(start, 12, 8);
  const std::uint64_t size = little_endian(start, 20, 8);
  if (offset > (std::uint64_t{1} << 62) || size > kMemberTableLimit) return 0;
  const std::string head = read_at(fd, 32 + offset, static_cast<std::size_t>(size));
  if (head.empty() || head[0] != 0x17) return header_dictionary(head);
  SevenZipReader in(head);
  in.byte();
  SevenZipStreams streams;
  if (!read_streams(in, streams)) return 0;
  if (streams.dictionary > kWindowLimit) return streams.dictionary;
  return std::max(streams.dictionary, header_dictionary(unpack_header(fd, streams)));
}

// Where a zip's central directory lies, from its end record (and its zip64 form).
struct ZipDirectory {
  std::uint64_t at = 0;
  std::uint64_t size = 0;
  std::uint64_t members = 0;
};

bool find_zip_directory(int fd, ZipDirectory& dir) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || st.st_size < 22) return false;
  const std::uint64_t file = static_cast<std::uint64_t>(st.st_size);
  const std::uint64_t tail_at = file > 65557 ? file - 65557 : 0;
  const std::string tail = read_at(fd, tail_at, static_cast<std::size_t>(file - tail_at));
  const std::size_t end = tail.rfind(std::string("PK\x05\x06", 4));
  if (end == std::string::npos || end + 22 > tail.size()) return false;
  dir.members = little_endian(tail, end + 10, 2);
  dir.size = little_endian(tail, end + 12, 4);
  dir.at = little_endian(tail, end + 16, 4);
  if ((dir.members == 0xFFFF || dir.size == 0xFFFFFFFF || dir.at == 0xFFFFFFFF) && end >= 20 &&
      tail.compare(end - 20, 4, std::string("PK\x06\x07", 4)) == 0) {
    const std::string end64 = read_at(fd, little_endian(tail, end - 20 + 8, 8), 56);
    if (end64.size() == 56 && end64.compare(0, 4, std::string("PK\x06\x06", 4)) == 0) {
      dir.members = little_endian(end64, 32, 8);
      dir.size = little_endian(end64, 40, 8);
      dir.at = little_endian(end64, 48, 8);
    }
  }
  return true;
}

// The end of the central directory: the members and the directory's size.
std::uint64_t zip_table(int fd) {
  ZipDirectory dir;
  if (!find_zip_directory(fd, dir)) return 0;
  if (dir.members > (std::uint64_t{1} << 40)) return dir.members;
  return dir.size + dir.members * kZipMember;
}

// An xz variable-length number at bytes[at], moving at on; false past the end.
bool xz_number(const std::string& bytes, std::size_t& at, std::uint64_t& v) {
  v = 0;
  for (int i = 0; i < 9 && at < bytes.size(); ++i) {
    const unsigned c = static_cast<unsigned char>(bytes[at++]);
    v |= std::uint64_t{c & 0x7F} << (7 * i);
    if ((c & 0x80) == 0) return true;
  }
  return false;
}

// The dictionary the first block of an xz stream names (its LZMA2 filter).
std::uint64_t xz_dictionary(const std::string& data) {
  if (data.compare(0, 6,
                   std::string("\xFD"
                               "7zXZ\0",
                               6)) != 0 ||
      data.size() < 14)
    return 0;
  if (data[12] == 0) return 0;  // the index: no block
  const unsigned flags = static_cast<unsigned char>(data[13]);
  std::size_t at = 14;
  std::uint64_t v = 0;
  if ((flags & 0x40) && !xz_number(data, at, v)) return 0;  // the packed size
  if ((flags & 0x80) && !xz_number(data, at, v)) return 0;  // the unpacked size
  for (unsigned f = 0; f <= (flags & 0x03); ++f) {
    std::uint64_t id = 0, size = 0;
    if (!xz_number(data, at, id) || !xz_number(data, at, size) || size > data.size() - at) return 0;
    if (id == 0x21 && size == 1) return lzma2_dictionary(static_cast<unsigned char>(data[at]));
    at += static_cast<std::size_t>(size);
  }
  return 0;
}

// The largest dictionary the members of a zip packed with LZMA (method 14) or xz (method 95)
// name at the start of their packed bytes.
std::uint64_t zip_dictionary(int fd) {
  ZipDirectory dir;
  if (!find_zip_directory(fd, dir) || dir.size > kMemberTableLimit) return 0;
  const std::string table = read_at(fd, dir.at, static_cast<std::size_t>(dir.size));
  std::uint64_t largest = 0;
  for (std::size_t p = 0; p + 46 <= table.size() && table.compare(p, 4, "PK\x01\x02") == 0;) {
    const std::uint64_t method = little_endian(table, p + 10, 2);
    const std::size_t name = little_endian(table, p + 28, 2),
                      extra = little_endian(table, p + 30, 2),
                      comment = little_endian(table, p + 32, 2);
    std::uint64_t local = little_endian(table, p + 42, 4);
    if (local == 0xFFFFFFFF) {
      // The zip64 field: the sizes it holds come before the offset.
      const std::size_t fields = p + 46 + name, fields_end = std::min(fields + extra, table.size());
      for (std::size_t e = fields; e + 4 <= fields_end;) {
        const std::size_t length = little_endian(table, e + 2, 2);
        if (little_endian(table, e, 2) == 1) {
          std::size_t at = e + 4;
          if (little_endian(table, p + 24, 4) == 0xFFFFFFFF) at += 8;
          if (little_endian(table, p + 20, 4) == 0xFFFFFFFF) at += 8;
          if (at + 8 <= fields_end) local = little_endian(table, at, 8);
        }
        e += 4 + length;
      }
    }
    if (method == 14 || method == 95) {
      const std::string head = read_at(fd, local, 30);
      if (head.size() == 30 && head.compare(0, 4, "PK\x03\x04") == 0) {
        const std::string data =
            read_at(fd, local + 30 + little_endian(head, 26, 2) + little_endian(head, 28, 2), 64);
        // LZMA: two bytes of version, two of the properties' size, then the properties.
        const std::uint64_t dictionary =
            method == 14 ? (data.size() >= 9 ? little_endian(data, 5, 4) : 0) : xz_dictionary(data);
        largest = std::max(largest, dictionary);
      }
    }
    p += 46 + name + extra + comment;
  }
  return largest;
}

}  // namespace

std::uint64_t archive_dictionary_bytes(Packing packing, int fd) {
  if (packing == Packing::kSevenZip) return seven_zip_dictionary(fd);
  if (packing == Packing::kZip) return zip_dictionary(fd);
  return 0;
}

std::uint64_t member_table_bytes(Packing packing, int fd) {
  if (packing == Packing::kSevenZip) return seven_zip_table(fd);
  if (packing == Packing::kZip) return zip_table(fd);
  return 0;
}

}  // namespace zeb
