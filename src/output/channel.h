// A buffered output channel: standard output, the output file, or memory in tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace zeb {

class TranslationTable;

// How each LF goes out: as it is, or as CR LF (text mode).
enum class LineEnds { kLf, kCrLf };
// Where the bytes are shown: as they are, or on a terminal, where result bytes that are not
// printable ASCII are shown as the UTF-8 form of their glyph.
enum class Display { kBytes, kTerminal };

// A place [begin, end) in a text, framed when written (Channel::write_framed).
struct Frame {
  std::size_t begin, end;
};

// Picks the places to frame in a text as written (Channel::write_crlf_stretch_framed).
class FramePicker {
 public:
  // The places in text, in order and not overlapping; valid until the next pick.
  virtual std::span<const Frame> pick(std::string_view text) = 0;

 protected:
  ~FramePicker() = default;
};

class Channel {
 public:
  // Writes to an open descriptor.
  Channel(int fd, LineEnds ends, Display display);
  // Collects everything in memory (tests); Display::kTerminal makes it write as to a terminal.
  Channel(std::string* memory, LineEnds ends, Display display = Display::kBytes);
  // Writes as like does (its line ends, UTF-8), not as to a terminal, into memory; with
  // memory nullptr it only holds what is written (held()), which must fit its buffer.
  Channel(std::string* memory, const Channel& like);
  ~Channel();
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // Result text: on a terminal no raw control byte gets through.
  void write_result(std::string_view bytes);
  // Result text with places framed: before each of the frames (in order, not overlapping)
  // goes on, after it off, both as they are (write_bytes); the text between them goes out as
  // by write_result.
  void write_framed(std::string_view text, const Frame* frames, std::size_t count,
                    std::string_view on, std::string_view off);
  // The program's own texts: on a terminal its cp437 bytes become UTF-8, BEL still rings.
  void write_text(std::string_view bytes);
  void put(char c) { write_result(std::string_view(&c, 1)); }
  // Bytes as they are in every mode: the lines made for other programs, whose LF or NUL ends
  // a line as it is.
  void write_bytes(std::string_view bytes) { append(bytes.data(), bytes.size()); }
  // Room at the end of the buffer for up to n bytes (n at most kRoomLimit) that go out as by
  // write_bytes, written there in place; what is buffered is sent first when they do not fit.
  // bytes_written(k) keeps the first k of them.
  static constexpr std::size_t kRoomLimit = std::size_t{1} << 16;
  char* room(std::size_t n) {
    if (kBufferSize - used_ < n) drain();
    return buffer_.get() + used_;
  }
  void bytes_written(std::size_t k) { used_ += k; }
  // The name of a list, an archive member or another file, as names are shown: never a
  // control byte; on a terminal a UTF-8 name as itself (see shown_name).
  void write_name(std::string_view name);
  // Result lines made ASCII: every byte outside 0x20..0x7E but the LF that ends a line is
  // replaced by its translation (one byte for one).
  void write_translated(std::string_view lines, const TranslationTable& table);
  // Lines that stand in the list as one stretch of bytes, each ended there by CR LF with the
  // CR read as the line's LF; line_ends holds the offset of each line's LF. They go out as the
  // list has them (the last one's CR LF made whole) in one copy, made ASCII on the way as by
  // write_translated when table is given. False, with nothing written, where the output
  // differs from that: in binary mode, on a terminal, or where a replacement is an LF.
  bool write_crlf_stretch(std::string_view stretch, const std::uint16_t* line_ends,
                          std::size_t count, const TranslationTable* table);
  // The same lines made at out (room for stretch.size() + 1 bytes) as write_crlf_stretch would
  // send them: gives their size, 0 where it would send nothing.
  std::size_t make_crlf_stretch(std::string_view stretch, const std::uint16_t* line_ends,
                                std::size_t count, const TranslationTable* table, char* out) const;
  // As write_crlf_stretch, with the places picker picks in the lines as they go out (CR LF
  // ends and all) framed as by write_framed. False, with nothing written, where
  // write_crlf_stretch is, or where the framed lines do not fit in the buffer.
  bool write_crlf_stretch_framed(std::string_view stretch, const std::uint16_t* line_ends,
                                 std::size_t count, const TranslationTable* table,
                                 FramePicker& picker, std::string_view on, std::string_view off);

  // A whole piece of results is written (an entry with the lines before it, an area's
  // block): on a terminal it is shown at once; a pipe or a file gets it in a large write.
  void piece_done() {
    if (terminal_) flush();
  }
  // Makes this the channel of reports beside ahead: ahead's buffered bytes are sent before any
  // of this channel's, and each line here is sent as it ends, so that both read in the order
  // they were written, also where they meet in one file.
  void report_beside(Channel& ahead) { ahead_ = &ahead; }

  // From now on everything goes out as UTF-8 text: each byte outside printable ASCII but TAB,
  // LF and CR as the UTF-8 form of its glyph (as a terminal shows it), LF without a CR. A
  // terminal is shown text so already, and keeps its line ends.
  void write_utf8() {
    utf8_ = true;
    glyphs_ = true;
    if (!terminal_) text_mode_ = false;
  }

  // A file opened anew: emptied just before its first bytes go out (or by empty_unwritten,
  // where none do), so that a run that fails before it writes leaves the file as it was.
  void empty_before_writing() { empty_first_ = true; }
  // Empties the file now if nothing has gone out to it yet; false once any write has failed.
  bool empty_unwritten();
  // Sends what is buffered; false once any write has failed.
  bool flush();
  // A write failed (disk full, closed descriptor, ...). A reader that went away is not
  // counted as a failure: the rest of the output is then dropped quietly.
  bool failed() const { return failed_; }
  bool reader_gone() const { return reader_gone_; }
  int error_number() const { return errno_; }
  bool terminal() const { return terminal_; }
  // Whether the same text goes out of both channels as the same bytes.
  bool writes_as(const Channel& other) const {
    return text_mode_ == other.text_mode_ && terminal_ == other.terminal_ && utf8_ == other.utf8_ &&
           glyphs_ == other.glyphs_;
  }
  // What is written and not yet sent; drop_held forgets it.
  std::string_view held() const { return {buffer_.get(), used_}; }
  void drop_held() { used_ = 0; }

 private:
  void write(std::string_view bytes, bool bell_rings);
  void append_text_mode(std::string_view bytes);
  void append_text_mode_slow(std::string_view bytes);
  bool append_translated_text_mode(std::string_view lines, const TranslationTable& table);
  bool append_translated_glyphs(std::string_view lines, const TranslationTable& table);
  void append_glyphs(std::string_view bytes, bool bell_rings);
  void append(const char* p, std::size_t n) {
    if (n <= kBufferSize - used_) {
      std::memcpy(buffer_.get() + used_, p, n);
      used_ += n;
    } else {
      append_slow(p, n);
    }
  }
  void append_slow(const char* p, std::size_t n);
  void drain();
  void empty_file();

  int fd_ = -1;
  std::string* memory_ = nullptr;
  bool text_mode_ = true;
  bool terminal_ = false;
  bool tty_ = false;  // writes to a terminal (standard error is shown as one even when not)
  bool utf8_ = false;
  bool glyphs_ = false;  // on a terminal or as UTF-8: bytes shown as their glyphs
  bool failed_ = false;
  bool reader_gone_ = false;
  bool empty_first_ = false;
  int errno_ = 0;
  Channel* ahead_ = nullptr;
  // Results go out in large writes; the buffer is left unfilled until used.
  static constexpr std::size_t kBufferSize = 1 << 18;
  static_assert(kRoomLimit <= kBufferSize);
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

}  // namespace zeb
