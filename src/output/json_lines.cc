#include "output/json_lines.h"

#include <charconv>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "base/printable.h"
#include "base/run_plan.h"
#include "base/translation.h"
#include "base/vector_width.h"
#include "console/glyphs.h"
#include "output/channel.h"
#include "search/entry_buffer.h"

namespace zeb {

namespace {

constexpr std::size_t kOutputColumns = 79;

// A line of an entry as it is written: without its line end, cut to 79 characters.
std::string_view written_line(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return line.size() > kOutputColumns ? line.substr(0, kOutputColumns) : line;
}

// Bytes put at to; the end of them.
char* put(char* to, std::string_view bytes) {
  std::memcpy(to, bytes.data(), bytes.size());
  return to + bytes.size();
}

#if defined(__x86_64__)
// The end of a step over n bytes, stored at to as they are put when their form is one byte:
// past all of them when none has a longer form (longer: a bit for each byte that has one),
// else past the bytes before the first such byte and that byte, whose form is put.
template <typename Form>
inline __attribute__((always_inline)) void step_past(char*& to, const char*& p, std::size_t n,
                                                     std::uint64_t longer, const Form* forms,
                                                     std::size_t form_bytes) {
  if (longer == 0) {
    p += n;
    to += n;
    return;
  }
  const auto k = static_cast<std::size_t>(__builtin_ctzll(longer));
  to += k;
  p += k;
  const Form& form = forms[static_cast<unsigned char>(*p++)];
  std::memcpy(to, form.bytes, form_bytes);
  to += form.size;
}

// A JSON string's bytes between its quotes as JsonLines::put_text puts them, sixty-four bytes
// at a time: each run of printable ASCII bytes but '"' and '\\' copied as it is, each other
// byte as its form. The last step loads and stores only the bytes left.
template <typename Form>
__attribute__((target("avx512bw"))) char* put_text_avx512(char* to, const char* p, const char* end,
                                                          const Form* forms,
                                                          std::size_t form_bytes) {
  const __m512i blank = _mm512_set1_epi8(0x1F), tilde = _mm512_set1_epi8(0x7F);
  const __m512i quote = _mm512_set1_epi8('"'), backslash = _mm512_set1_epi8('\\');
  while (p < end) {
    const auto left = static_cast<std::size_t>(end - p);
    const std::size_t n = left < 64 ? left : 64;
    const __mmask64 take = n == 64 ? ~__mmask64{0} : (__mmask64{1} << n) - 1;
    const __m512i v = _mm512_maskz_loadu_epi8(take, p);
    const std::uint64_t plain =
        _mm512_mask_cmpgt_epi8_mask(_mm512_cmpgt_epi8_mask(v, blank), tilde, v) &
        ~_mm512_cmpeq_epi8_mask(v, quote) & ~_mm512_cmpeq_epi8_mask(v, backslash);
    _mm512_mask_storeu_epi8(to, take, v);
    step_past(to, p, n, ~plain & take, forms, form_bytes);
  }
  return to;
}

// The same with the form of each byte whose form is one byte taken from single (0 for every
// other byte) sixty-four at a time by byte permutes: only the bytes with a longer form stop a
// step.
template <typename Form>
__attribute__((target("avx512bw,avx512vbmi"))) char* put_text_vbmi(char* to, const char* p,
                                                                   const char* end,
                                                                   const Form* forms,
                                                                   const char* single,
                                                                   std::size_t form_bytes) {
  const __m512i low0 = _mm512_loadu_si512(single), low1 = _mm512_loadu_si512(single + 64);
  const __m512i high0 = _mm512_loadu_si512(single + 128);
  const __m512i high1 = _mm512_loadu_si512(single + 192);
  while (p < end) {
    const auto left = static_cast<std::size_t>(end - p);
    const std::size_t n = left < 64 ? left : 64;
    const __mmask64 take = n == 64 ? ~__mmask64{0} : (__mmask64{1} << n) - 1;
    const __m512i v = _mm512_maskz_loadu_epi8(take, p);
    // The low seven bits pick the form among 128; the top bit picks the half.
    const __m512i one =
        _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), _mm512_permutex2var_epi8(low0, v, low1),
                               _mm512_permutex2var_epi8(high0, v, high1));
    const std::uint64_t longer = _mm512_mask_cmpeq_epi8_mask(take, one, _mm512_setzero_si512());
    _mm512_mask_storeu_epi8(to, take, one);
    step_past(to, p, n, longer, forms, form_bytes);
  }
  return to;
}
#endif

}  // namespace

JsonLines::JsonLines(SearchSink& results, Channel& out, const RunPlan& plan,
                     const TranslationTable& translation)
    : results_(results), out_(out), plan_(plan), translation_(translation) {
  // What each byte of a text becomes inside a JSON string: its --utf8 form, escaped. The
  // lines of an entry translated one byte for one on their way out are translated here.
  const bool one_for_one = plan.translate_nonascii && !plan.translate_umlaute;
  for (unsigned b = 0; b < 256; ++b) {
    const auto c = static_cast<char>(b);
    make_form(c, forms_[b]);
    make_form(one_for_one && outside_printable(c) ? translation.translate_char(c) : c,
              line_forms_[b]);
    if (forms_[b].size == 1) single_[b] = forms_[b].bytes[0];
    if (line_forms_[b].size == 1) line_single_[b] = line_forms_[b].bytes[0];
    const Form& line_form = line_forms_[b];
    const char written = line_form.size == 1 ? line_form.bytes[0] : c;
    blank_[b] = written == ' ' || written == '\t';
  }
  record_.clear();
}

void JsonLines::make_form(char c, Form& form) {
  record_.clear();
  if (outside_printable(c) && c != '\t' && c != '\r' && c != '\n') {
    add_string(glyph_utf8(static_cast<unsigned char>(c)));
  } else {
    add_string(std::string_view(&c, 1));
  }
  // Without the quotes add_string puts around it.
  form.size = static_cast<unsigned char>(record_.size() - 2);
  std::memcpy(form.bytes, record_.data() + 1, form.size);
}

void JsonLines::add_string(std::string_view utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  record_ += '"';
  for (char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"') {
      record_ += "\\\"";
    } else if (c == '\\') {
      record_ += "\\\\";
    } else if (c == '\t') {
      record_ += "\\t";
    } else if (c == '\r') {
      record_ += "\\r";
    } else if (b < 0x20) {
      record_ += "\\u00";
      record_ += kHex[b >> 4];
      record_ += kHex[b & 15];
    } else {
      record_ += c;
    }
  }
  record_ += '"';
}

char* JsonLines::put_text(char* to, std::string_view bytes, const Form* forms,
                          [[maybe_unused]] const char* single) {
  *to++ = '"';
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
#if defined(__x86_64__)
  if (vector_width() == 64) {
    to = has_byte_permutes() ? put_text_vbmi(to, p, end, forms, single, kFormBytes)
                             : put_text_avx512(to, p, end, forms, kFormBytes);
    *to++ = '"';
    return to;
  }
#endif
#if defined(__SSE2__)
  // Sixteen bytes at a time: the runs of printable ASCII bytes go in as they are, each other
  // byte as its form. The last bytes are looked at in the last sixteen of the text.
  auto special = [](const char* at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return outside_printable_mask(v) |
           static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')))) |
           static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))));
  };
  while (bytes.size() >= 16 && vector_width() >= 16 && p < end) {
    const auto left = static_cast<std::size_t>(end - p);
    const std::size_t ahead = left < 16 ? left : 16;
    unsigned found = left >= 16 ? special(p) : special(end - 16) >> (16 - left);
    // Each run of printable bytes goes in as one copy of sixteen where the text has them, the
    // slack overwritten.
    auto copy_run = [](char* to_at, const char* from, std::size_t n, const char* text_end) {
      if (text_end - from >= 16) {
        std::memcpy(to_at, from, 16);
      } else {
        std::memcpy(to_at, from, n);
      }
    };
    std::size_t at = 0;
    while (found != 0) {
      const auto next = static_cast<std::size_t>(__builtin_ctz(found));
      found &= found - 1;
      copy_run(to, p + at, next - at, end);
      to += next - at;
      const Form& form = forms[static_cast<unsigned char>(p[next])];
      std::memcpy(to, form.bytes, kFormBytes);
      to += form.size;
      at = next + 1;
    }
    copy_run(to, p + at, ahead - at, end);
    to += ahead - at;
    p += ahead;
  }
#endif
  // A short text (any text without SSE2), byte by byte.
  for (; p < end; ++p) {
    const Form& form = forms[static_cast<unsigned char>(*p)];
    std::memcpy(to, form.bytes, kFormBytes);
    to += form.size;
  }
  *to++ = '"';
  return to;
}

void JsonLines::begin_record(std::string_view type) {
  record_.clear();
  record_ += "{\"type\":\"";
  record_ += type;
  record_ += '"';
}

void JsonLines::send() {
  record_ += "}\n";
  out_.write_bytes(record_);
  out_.piece_done();
}

void JsonLines::list_begins(std::string_view name) {
  close_list();
  record_.clear();
  add_string(shown_name(name, NameShown::kOnTerminal));
  list_.swap(record_);
  found_in_list_ = 0;
  open_ = true;
  in_area_ = false;
  results_.list_begins(name);
}

// The area's name as the area block writes it: the heading without its line end, translated
// when the run translates, cut to 79 characters.
void JsonLines::area_entered(std::string_view heading) {
  const std::size_t lf = heading.find('\n');
  const std::string_view name = lf == std::string_view::npos ? heading : heading.substr(0, lf);
  if (plan_.translate_nonascii) {
    char translated[decltype(area_)::kCapacity];
    const std::size_t n = translate_area_name(translation_, plan_.translate_umlaute, name,
                                              translated, sizeof translated);
    area_.assign_cut(std::string_view(translated, n));
  } else {
    area_.assign_cut(name);
  }
  in_area_ = true;
  results_.area_entered(heading);
}

void JsonLines::entries_made(std::string_view bytes, long count) {
  results_.entries_made(bytes, count);
}

void JsonLines::entry_found(EntryBuffer& entry) {
  // The writer of results makes the lines as they are written, in place; a translation one
  // byte for one is left to the way out.
  results_.entry_found(entry);
  if (found_in_list_++ == 0) {
    begin_record("begin");
    record_ += ",\"list\":";
    record_ += list_;
    send();
  }
  // The file name is looked for in the head line as written: a byte translated to a blank ends
  // it.
  const std::string_view head = written_line(entry.line(0));
  std::size_t name_begin = 0;
  while (name_begin < head.size() && blank_[static_cast<unsigned char>(head[name_begin])]) {
    ++name_begin;
  }
  std::size_t name_end = name_begin;
  while (name_end < head.size() && !blank_[static_cast<unsigned char>(head[name_end])]) {
    ++name_end;
  }
  // Written in place in the channel's buffer, each text in room for its longest form.
  out_.write_bytes("{\"type\":\"entry\",\"list\":");
  out_.write_bytes(list_);
  constexpr std::size_t kTextRoom = 2 + kOutputColumns * kFormBytes + 16;
  static_assert(64 + 2 * kTextRoom <= Channel::kRoomLimit);
  char* const begin = out_.room(64 + 2 * kTextRoom);
  char* to = put(begin, ",\"line\":");
  to = std::to_chars(to, to + 20, entry.line_number()).ptr;
  to = put(to, ",\"area\":");
  to = in_area_ ? put_text(to, area_.view(), forms_, single_) : put(to, "null");
  to = put(to, ",\"name\":");
  to = put_text(to, head.substr(name_begin, name_end - name_begin), line_forms_, line_single_);
  to = put(to, ",\"text\":[");
  out_.bytes_written(static_cast<std::size_t>(to - begin));
  for (std::size_t i = 0; i < entry.count(); ++i) {
    char* const line_begin = out_.room(1 + kTextRoom + 3);
    to = line_begin;
    if (i > 0) *to++ = ',';
    to = put_text(to, written_line(entry.line(i)), line_forms_, line_single_);
    out_.bytes_written(static_cast<std::size_t>(to - line_begin));
  }
  out_.write_bytes("]}\n");
  out_.piece_done();
}

void JsonLines::list_ends() {
  results_.list_ends();
  close_list();
}

void JsonLines::close_list() {
  if (!open_) return;
  open_ = false;
  if (found_in_list_ == 0) return;
  begin_record("end");
  record_ += ",\"list\":";
  record_ += list_;
  record_ += ",\"found\":";
  record_ += std::to_string(found_in_list_);
  send();
}

void JsonLines::run_ends(long found, long lists, long lists_with_hits, bool complete) {
  close_list();
  write_json_summary(out_, found, lists, lists_with_hits, complete);
}

void write_json_summary(Channel& out, long found, long lists, long lists_with_hits, bool complete) {
  const std::string record = "{\"type\":\"summary\",\"found\":" + std::to_string(found) +
                             ",\"lists\":" + std::to_string(lists) +
                             ",\"lists_with_hits\":" + std::to_string(lists_with_hits) +
                             (complete ? ",\"complete\":true}\n" : ",\"complete\":false}\n");
  out.write_bytes(record);
  out.piece_done();
}

}  // namespace zeb
