#include "output/channel.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/printable.h"
#include "base/translation.h"
#include "base/vector_width.h"
#include "console/glyphs.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zeb {

namespace {

// The bytes a copy must treat apart, asked of sixteen bytes at once (bit i for byte i) or of
// one byte.
struct LineFeeds {
#if defined(__x86_64__)
  unsigned operator()(__m128i v) const {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
  }
#endif
  bool operator()(char c) const {
    return c == '\n';
  }
};

struct OutsidePrintable {
#if defined(__x86_64__)
  unsigned operator()(__m128i v) const {
    return outside_printable_mask(v);
  }
#endif
  bool operator()(char c) const {
    return outside_printable(c);
  }
};

// The bytes outside printable ASCII but LF: where an LF goes out as it is, it need not stop a
// copy.
struct OutsidePrintableButLineFeed {
#if defined(__x86_64__)
  unsigned operator()(__m128i v) const {
    return OutsidePrintable()(v) & ~LineFeeds()(v);
  }
#endif
  bool operator()(char c) const {
    return outside_printable(c) && c != '\n';
  }
};

// Copies [p, end) to out, each byte that marks picks out written by put(byte, out) instead.
// Sixteen bytes go at a time, stored whole (out needs sixteen bytes of room past the result):
// put writes over the copies of the bytes after its own. Gives the end of the output.
template <typename Marks, typename Put>
char* copy_marked(const char* p, const char* end, char* out, Marks marks, Put put) {
#if defined(__x86_64__)
  const bool long_text = vector_width() >= 16 && end - p >= 16;
  // Where the output has been a copy of the text since the last byte put.
  char* copied_from = out;
  while (long_text && end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned marked = marks(v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
    if (marked == 0) {
      p += 16;
      out += 16;
      continue;
    }
    const int k = __builtin_ctz(marked);
    out += k;
    p += k;
    put(*p++, out);
    copied_from = out;
  }
  if (long_text && p < end) {
    // The rest (fewer than sixteen bytes) from one overlapping step of the last sixteen: copied
    // up to each marked byte, usually the LF at its end.
    const __m128i last_bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16));
    const unsigned last = marks(last_bytes);
    while (p < end) {
      const auto rest = static_cast<unsigned>(end - p);
      const unsigned marked = last >> (16 - rest);
      const unsigned k = marked == 0 ? rest : static_cast<unsigned>(__builtin_ctz(marked));
      if (out - copied_from >= static_cast<std::ptrdiff_t>(16 - rest)) {
        // The bytes in front went out as they are: the last sixteen are stored over them.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out - (16 - rest)), last_bytes);
      } else {
        for (unsigned i = 0; i < k; ++i) out[i] = p[i];
      }
      out += k;
      p += k;
      if (p < end) {
        put(*p++, out);
        copied_from = out;
      }
    }
  }
#endif
  for (; p < end; ++p) {
    if (marks(*p)) {
      put(*p, out);
    } else {
      *out++ = *p;
    }
  }
  return out;
}

#if defined(__x86_64__)
// The same sixty-four bytes at a time, for the bytes outside printable ASCII (but LF when
// line_feeds_pass); the last step loads and stores only the bytes left, so nothing beyond
// the text is read and nothing beyond its output written.
template <typename Put>
__attribute__((target("avx512bw"))) char* copy_odd_bytes_avx512(const char* p, const char* end,
                                                                char* out, bool line_feeds_pass,
                                                                Put put) {
  const __m512i blank = _mm512_set1_epi8(0x1F), tilde = _mm512_set1_epi8(0x7F);
  const __m512i line_feed = _mm512_set1_epi8('\n');
  while (p < end) {
    const auto left = static_cast<std::size_t>(end - p);
    const std::size_t n = left < 64 ? left : 64;
    const __mmask64 take = n == 64 ? ~__mmask64{0} : (__mmask64{1} << n) - 1;
    const __m512i v = _mm512_maskz_loadu_epi8(take, p);
    std::uint64_t odd = ~_mm512_mask_cmpgt_epi8_mask(_mm512_cmpgt_epi8_mask(v, blank), tilde, v);
    if (line_feeds_pass) odd &= ~_mm512_cmpeq_epi8_mask(v, line_feed);
    odd &= take;
    _mm512_mask_storeu_epi8(out, take, v);
    if (odd == 0) {
      p += n;
      out += n;
      continue;
    }
    const auto k = static_cast<std::size_t>(__builtin_ctzll(odd));
    out += k;
    p += k;
    put(*p++, out);
  }
  return out;
}
#endif

// Copies [p, end) to out as copy_marked does, each byte outside printable ASCII written by
// put, an LF also where crlf (else it is copied as it is).
template <typename Put>
char* copy_odd_bytes(const char* p, const char* end, char* out, bool crlf, Put put) {
#if defined(__x86_64__)
  if (vector_width() == 64) return copy_odd_bytes_avx512(p, end, out, !crlf, put);
#endif
  return crlf ? copy_marked(p, end, out, OutsidePrintable(), put)
              : copy_marked(p, end, out, OutsidePrintableButLineFeed(), put);
}

// Replaces in out the bytes of text that odd marks (bit i for byte i) by their translation.
// False where a replacement is an LF (it would need a CR before it).
bool replace_marked(std::uint64_t odd, const char* text, char* out, const TranslationTable& table) {
  for (; odd != 0; odd &= odd - 1) {
    const auto i = static_cast<unsigned>(__builtin_ctzll(odd));
    out[i] = table.translate_char(text[i]);
    if (out[i] == '\n') return false;
  }
  return true;
}

// Copies text to out with every byte outside printable ASCII but LF replaced by its
// translation; false as replace_marked. The vector versions go 16, 32 or 64 bytes at a time,
// the last ones in one overlapping step: the marks are taken from the text, so a
// byte replaced twice is replaced the same.
bool copy_translated_scalar(const char* text, std::size_t size, char* out,
                            const TranslationTable& table) {
  for (std::size_t at = 0; at < size; ++at) {
    out[at] = text[at];
    if (outside_printable(text[at]) && text[at] != '\n' &&
        !replace_marked(1, text + at, out + at, table))
      return false;
  }
  return true;
}

#if defined(__x86_64__)
bool copy_translated_sse2(const char* text, std::size_t size, char* out,
                          const TranslationTable& table) {
  if (size < 16) return copy_translated_scalar(text, size, out, table);
  for (std::size_t at = 0;; at += 16) {
    if (size - at < 16) at = size - 16;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), v);
    if (!replace_marked(OutsidePrintable()(v) & ~LineFeeds()(v), text + at, out + at, table))
      return false;
    if (at == size - 16) return true;
  }
}

__attribute__((target("avx2"))) bool copy_translated_avx2(const char* text, std::size_t size,
                                                          char* out,
                                                          const TranslationTable& table) {
  if (size < 32) return copy_translated_sse2(text, size, out, table);
  const __m256i blank = _mm256_set1_epi8(0x1F), tilde = _mm256_set1_epi8(0x7F);
  const __m256i line_feed = _mm256_set1_epi8('\n');
  for (std::size_t at = 0;; at += 32) {
    if (size - at < 32) at = size - 32;
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + at), v);
    // Kept: 0x20..0x7E (as signed bytes, 0x80 and above fall below the blank) and LF.
    const __m256i keep =
        _mm256_or_si256(_mm256_and_si256(_mm256_cmpgt_epi8(v, blank), _mm256_cmpgt_epi8(tilde, v)),
                        _mm256_cmpeq_epi8(v, line_feed));
    const std::uint64_t odd = ~static_cast<std::uint32_t>(_mm256_movemask_epi8(keep));
    if (!replace_marked(odd, text + at, out + at, table)) return false;
    if (at == size - 32) return true;
  }
}

// Sixty-four bytes at a time, the replacements taken from the table without a branch per
// byte.
__attribute__((target("avx512bw,avx512vbmi"))) bool copy_translated_vbmi(
    const char* text, std::size_t size, char* out, const TranslationTable& table) {
  if (size < 64) return copy_translated_avx2(text, size, out, table);
  const char* replacement = table.replacements().data();
  const __m512i low0 = _mm512_loadu_si512(replacement), low1 = _mm512_loadu_si512(replacement + 64);
  const __m512i high0 = _mm512_loadu_si512(replacement + 128);
  const __m512i high1 = _mm512_loadu_si512(replacement + 192);
  const __m512i blank = _mm512_set1_epi8(0x1F), tilde = _mm512_set1_epi8(0x7F);
  const __m512i line_feed = _mm512_set1_epi8('\n');
  for (std::size_t at = 0;; at += 64) {
    if (size - at < 64) at = size - 64;
    const __m512i v = _mm512_loadu_si512(text + at);
    const std::uint64_t keep =
        _mm512_mask_cmpgt_epi8_mask(_mm512_cmpgt_epi8_mask(v, blank), tilde, v) |
        _mm512_cmpeq_epi8_mask(v, line_feed);
    // The low seven bits pick the replacement among 128; the top bit picks the half.
    const __m512i replaced =
        _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), _mm512_permutex2var_epi8(low0, v, low1),
                               _mm512_permutex2var_epi8(high0, v, high1));
    const __m512i result = _mm512_mask_blend_epi8(~keep, v, replaced);
    if (_mm512_mask_cmpeq_epi8_mask(~keep, result, line_feed) != 0) return false;
    _mm512_storeu_si512(out + at, result);
    if (at == size - 64) return true;
  }
}
#endif

bool copy_translated(const char* text, std::size_t size, char* out, const TranslationTable& table) {
#if defined(__x86_64__)
  if (has_byte_permutes()) return copy_translated_vbmi(text, size, out, table);
  if (vector_width() >= 32) return copy_translated_avx2(text, size, out, table);
  if (vector_width() == 16) return copy_translated_sse2(text, size, out, table);
#endif
  return copy_translated_scalar(text, size, out, table);
}

// A byte outside printable ASCII as a glyph is shown: TAB, CR and LF (with a CR before it when
// crlf) and a bell that rings as they are, every other byte as the UTF-8 form of its glyph.
void put_glyph(char c, bool crlf, bool bell_rings, char*& to) {
  const auto b = static_cast<unsigned char>(c);
  if (b == '\n' && crlf) *to++ = '\r';
  if (b == '\n' || b == '\t' || b == '\r' || (b == 7 && bell_rings)) {
    *to++ = c;
  } else {
    const std::string_view glyph = glyph_utf8(b);
    std::memcpy(to, glyph.data(), glyph.size());
    to += glyph.size();
  }
}

}  // namespace

Channel::Channel(int fd, LineEnds ends, Display display)
    : fd_(fd),
      text_mode_(ends == LineEnds::kCrLf),
      terminal_(display == Display::kTerminal),
      tty_(::isatty(fd) == 1),
      glyphs_(terminal_),
      buffer_(new char[kBufferSize]) {}

Channel::Channel(std::string* memory, LineEnds ends, Display display)
    : memory_(memory),
      text_mode_(ends == LineEnds::kCrLf),
      terminal_(display == Display::kTerminal),
      tty_(terminal_),
      glyphs_(terminal_),
      buffer_(new char[kBufferSize]) {}

Channel::Channel(std::string* memory, const Channel& like)
    : memory_(memory),
      text_mode_(like.text_mode_),
      utf8_(like.utf8_),
      glyphs_(like.utf8_),
      buffer_(new char[kBufferSize]) {}

Channel::~Channel() {
  flush();
}

void Channel::write_result(std::string_view bytes) {
  write(bytes, false);
}

void Channel::write_text(std::string_view bytes) {
  write(bytes, true);
}

// A shown name holds no line feed: it goes out as it is, in text mode too.
void Channel::write_name(std::string_view name) {
  const std::string shown =
      shown_name(name, tty_ || utf8_ ? NameShown::kOnTerminal : NameShown::kAsBytes);
  append(shown.data(), shown.size());
}

void Channel::write(std::string_view bytes, bool bell_rings) {
  if (glyphs_) {
    // Only a terminal rings; as UTF-8 text the bell is shown as its glyph.
    append_glyphs(bytes, bell_rings && terminal_);
  } else if (text_mode_) {
    append_text_mode(bytes);
  } else {
    append(bytes.data(), bytes.size());
  }
  if (ahead_ != nullptr && bytes.find('\n') != std::string_view::npos) flush();
}

void Channel::append_text_mode(std::string_view bytes) {
  if (bytes.size() == 1) {
    if (bytes[0] == '\n') {
      append("\r\n", 2);
    } else {
      append(bytes.data(), 1);
    }
    return;
  }
  // Room for every byte to be a line feed, and for the last sixteen-byte store: the text is
  // then copied without a check per byte.
  const std::size_t worst = 2 * bytes.size() + 16;
  if (kBufferSize - used_ < worst) drain();
  if (kBufferSize - used_ < worst) {
    append_text_mode_slow(bytes);
    return;
  }
  char* out = copy_marked(bytes.data(), bytes.data() + bytes.size(), buffer_.get() + used_,
                          LineFeeds(), [](char, char*& to) {
                            *to++ = '\r';
                            *to++ = '\n';
                          });
  used_ = static_cast<std::size_t>(out - buffer_.get());
}

void Channel::write_framed(std::string_view text, const Frame* frames, std::size_t count,
                           std::string_view on, std::string_view off) {
  // Room for every byte of the text to be a line feed, the frames, and the last
  // sixteen-byte store of a copy.
  const std::size_t worst = 2 * text.size() + count * (on.size() + off.size()) + 16;
  const bool at_once = !glyphs_ && ahead_ == nullptr;
  if (at_once && kBufferSize - used_ < worst) drain();
  if (!at_once || kBufferSize - used_ < worst) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (frames[i].begin > at) write_result(text.substr(at, frames[i].begin - at));
      write_bytes(on);
      write_result(text.substr(frames[i].begin, frames[i].end - frames[i].begin));
      write_bytes(off);
      at = frames[i].end;
    }
    if (at < text.size()) write_result(text.substr(at));
    return;
  }
  // The whole line in one pass through the buffer.
  char* out = buffer_.get() + used_;
  auto copy = [&](std::size_t from, std::size_t to) {
    if (from >= to) return;
    if (text_mode_) {
      out = copy_marked(text.data() + from, text.data() + to, out, LineFeeds(),
                        [](char, char*& put_to) {
                          *put_to++ = '\r';
                          *put_to++ = '\n';
                        });
    } else {
      std::memcpy(out, text.data() + from, to - from);
      out += to - from;
    }
  };
  std::size_t at = 0;
  for (std::size_t i = 0; i < count; ++i) {
    copy(at, frames[i].begin);
    std::memcpy(out, on.data(), on.size());
    out += on.size();
    copy(frames[i].begin, frames[i].end);
    std::memcpy(out, off.data(), off.size());
    out += off.size();
    at = frames[i].end;
  }
  copy(at, text.size());
  used_ = static_cast<std::size_t>(out - buffer_.get());
}

void Channel::write_translated(std::string_view lines, const TranslationTable& table) {
  if (glyphs_) {
    if (append_translated_glyphs(lines, table)) return;
  } else if (text_mode_ && append_translated_text_mode(lines, table)) {
    return;
  }
  char piece[256];
  while (!lines.empty()) {
    const std::size_t n = lines.size() < sizeof piece ? lines.size() : sizeof piece;
    for (std::size_t i = 0; i < n; ++i) {
      const char c = lines[i];
      piece[i] = outside_printable(c) && c != '\n' ? table.translate_char(c) : c;
    }
    write_result(std::string_view(piece, n));
    lines.remove_prefix(n);
  }
}

// Translation and the LF -> CR LF step in one pass; false when the buffer has no room for
// the worst case (every byte a CR LF).
bool Channel::append_translated_text_mode(std::string_view lines, const TranslationTable& table) {
  const std::size_t worst = 2 * lines.size() + 16;
  if (kBufferSize - used_ < worst) drain();
  if (kBufferSize - used_ < worst) return false;
  // A byte outside 0x20..0x7E: a line end, or replaced (a replacement may be a line end).
  char* out = copy_marked(lines.data(), lines.data() + lines.size(), buffer_.get() + used_,
                          OutsidePrintable(), [&table](char c, char*& to) {
                            const char t = c == '\n' ? c : table.translate_char(c);
                            if (t == '\n') *to++ = '\r';
                            *to++ = t;
                          });
  used_ = static_cast<std::size_t>(out - buffer_.get());
  return true;
}

// Translation and the glyphs in one pass; false when the buffer has no room for the worst
// case (every byte a glyph of three bytes). As UTF-8 text to a file or a pipe, with every
// replacement printable ASCII, a line keeps its length: it is copied and replaced in place.
bool Channel::append_translated_glyphs(std::string_view lines, const TranslationTable& table) {
  const std::size_t worst = 3 * lines.size() + 16;
  if (kBufferSize - used_ < worst) drain();
  if (kBufferSize - used_ < worst) return false;
  char* const begin = buffer_.get() + used_;
  if (!text_mode_ && table.printable_replacements() &&
      copy_translated(lines.data(), lines.size(), begin, table)) {
    used_ += lines.size();
    return true;
  }
  const bool crlf = text_mode_;
  const auto put = [crlf, &table](char c, char*& to) {
    const char t = c == '\n' ? c : table.translate_char(c);
    if (outside_printable(t)) {
      put_glyph(t, crlf, false, to);
    } else {
      *to++ = t;
    }
  };
  char* const out = copy_odd_bytes(lines.data(), lines.data() + lines.size(), begin, crlf, put);
  used_ = static_cast<std::size_t>(out - buffer_.get());
  return true;
}

namespace {

// Writes the stretch's lines to out as write_crlf_stretch sends them; false where it would.
bool copy_crlf_stretch(std::string_view stretch, const std::uint16_t* line_ends, std::size_t count,
                       const TranslationTable* table, char* out) {
  if (table == nullptr) {
    std::memcpy(out, stretch.data(), stretch.size());
  } else if (!copy_translated(stretch.data(), stretch.size(), out, *table)) {
    return false;
  }
  for (std::size_t i = 0; i < count; ++i) out[line_ends[i]] = '\r';
  out[stretch.size()] = '\n';
  return true;
}

}  // namespace

std::size_t Channel::make_crlf_stretch(std::string_view stretch, const std::uint16_t* line_ends,
                                       std::size_t count, const TranslationTable* table,
                                       char* out) const {
  if (!text_mode_ || terminal_) return 0;
  return copy_crlf_stretch(stretch, line_ends, count, table, out) ? stretch.size() + 1 : 0;
}

bool Channel::write_crlf_stretch(std::string_view stretch, const std::uint16_t* line_ends,
                                 std::size_t count, const TranslationTable* table) {
  if (!text_mode_ || terminal_) return false;
  const std::size_t size = stretch.size() + 1;
  if (kBufferSize - used_ < size) drain();
  if (kBufferSize - used_ < size) return false;
  // Nothing counts as written until used_ moves on.
  const std::size_t made =
      make_crlf_stretch(stretch, line_ends, count, table, buffer_.get() + used_);
  used_ += made;
  return made != 0;
}

bool Channel::write_crlf_stretch_framed(std::string_view stretch, const std::uint16_t* line_ends,
                                        std::size_t count, const TranslationTable* table,
                                        FramePicker& picker, std::string_view on,
                                        std::string_view off) {
  if (!text_mode_ || terminal_) return false;
  const std::size_t size = stretch.size() + 1;
  if (kBufferSize - used_ < size) drain();
  if (kBufferSize - used_ < size) return false;
  // The lines are written first and the places picked in them as they stand there; the
  // frames then go in from the back, each piece moved once.
  char* out = buffer_.get() + used_;
  if (!copy_crlf_stretch(stretch, line_ends, count, table, out)) return false;
  const std::span<const Frame> frames = picker.pick(std::string_view(out, size));
  const std::size_t grow = frames.size() * (on.size() + off.size());
  if (kBufferSize - used_ - size < grow) {
    if (kBufferSize - size < grow) return false;
    // What stands before the lines goes out first.
    const std::size_t at = used_;
    drain();
    std::memmove(buffer_.get(), buffer_.get() + at, size);
    out = buffer_.get();
  }
  char* to = out + size + grow;
  std::size_t from = size;
  auto move = [&](std::size_t begin, std::size_t end) {
    to -= end - begin;
    std::memmove(to, out + begin, end - begin);
  };
  auto put = [&](std::string_view bytes) {
    to -= bytes.size();
    std::memcpy(to, bytes.data(), bytes.size());
  };
  for (std::size_t i = frames.size(); i-- > 0;) {
    move(frames[i].end, from);
    put(off);
    move(frames[i].begin, frames[i].end);
    put(on);
    from = frames[i].begin;
  }
  used_ = static_cast<std::size_t>(out - buffer_.get()) + size + grow;
  return true;
}

void Channel::append_text_mode_slow(std::string_view bytes) {
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  while (p < end) {
    const char* lf =
        static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (lf == nullptr) {
      append(p, static_cast<std::size_t>(end - p));
      return;
    }
    append(p, static_cast<std::size_t>(lf - p));
    append("\r\n", 2);
    p = lf + 1;
  }
}

void Channel::append_glyphs(std::string_view bytes, bool bell_rings) {
  // Room for every byte to be a three-byte glyph, and for the last sixteen-byte store.
  const std::size_t worst = 3 * bytes.size() + 16;
  if (kBufferSize - used_ < worst) drain();
  if (kBufferSize - used_ < worst) {
    // A text longer than the buffer holds at once goes in pieces.
    constexpr std::size_t kPiece = (kBufferSize - 16) / 3;
    for (std::size_t at = 0; at < bytes.size(); at += kPiece)
      append_glyphs(bytes.substr(at, kPiece), bell_rings);
    return;
  }
  const bool crlf = text_mode_;
  const auto put = [crlf, bell_rings](char c, char*& to) { put_glyph(c, crlf, bell_rings, to); };
  char* const out =
      copy_odd_bytes(bytes.data(), bytes.data() + bytes.size(), buffer_.get() + used_, crlf, put);
  used_ = static_cast<std::size_t>(out - buffer_.get());
}

void Channel::append_slow(const char* p, std::size_t n) {
  while (n > 0) {
    if (used_ == kBufferSize) drain();
    std::size_t room = kBufferSize - used_;
    std::size_t take = n < room ? n : room;
    std::memcpy(buffer_.get() + used_, p, take);
    used_ += take;
    p += take;
    n -= take;
  }
}

void Channel::drain() {
  if (ahead_ != nullptr) ahead_->flush();
  if (empty_first_) empty_file();
  if (memory_ != nullptr) {
    memory_->append(buffer_.get(), used_);
  } else if (!failed_ && !reader_gone_) {
    std::size_t done = 0;
    while (done < used_) {
      ssize_t n = ::write(fd_, buffer_.get() + done, used_ - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        errno_ = n < 0 ? errno : EIO;
        if (errno_ == EPIPE) {
          reader_gone_ = true;
        } else {
          failed_ = true;
        }
        break;
      }
      done += static_cast<std::size_t>(n);
    }
  }
  used_ = 0;
}

bool Channel::flush() {
  if (used_ > 0) drain();
  return !failed_;
}

// A device or a pipe stays as it is.
void Channel::empty_file() {
  empty_first_ = false;
  if (memory_ != nullptr) {
    memory_->clear();
    return;
  }
  struct stat st;
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || ::ftruncate(fd_, 0) == 0) return;
  errno_ = errno;
  failed_ = true;
}

bool Channel::empty_unwritten() {
  if (empty_first_) empty_file();
  return !failed_;
}

}  // namespace zeb
