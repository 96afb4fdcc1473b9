#include "output/entry_output.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <span>

#include "base/case_fold.h"
#include "base/printable.h"
#include "base/run_plan.h"
#include "base/translation.h"
#include "base/vector_width.h"
#include "output/channel.h"
#include "output/result_sink.h"
#include "search/entry_buffer.h"

namespace zeb {

namespace {

constexpr std::size_t kOutputColumns = 79;

// A line goes out as it is when it ends with its LF within the 79 columns.
bool fits(std::string_view line) {
  return !line.empty() && line.back() == '\n' && line.size() <= kOutputColumns + 1;
}

// Lines written as they stand, or made ASCII on the way (one byte for one, so the same
// lines fit).
void write_lines(Channel& out, std::string_view lines, const TranslationTable* table) {
  if (table != nullptr) {
    out.write_translated(lines, *table);
  } else {
    out.write_result(lines);
  }
}

// A line that does not fit is written cut to 79 characters, with its line end.
void write_cut_line(Channel& out, std::string_view line, const TranslationTable* table) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (line.size() > kOutputColumns) line = line.substr(0, kOutputColumns);
  write_lines(out, line, table);
  out.put('\n');
}

void write_entry_lines(Channel& out, const EntryBuffer& entry, const TranslationTable* table) {
  for (std::size_t i = 0; i < entry.count(); ++i) {
    std::string_view line = entry.line(i);
    if (fits(line)) {
      write_lines(out, line, table);
    } else {
      write_cut_line(out, line, table);
    }
  }
}

// A line's bytes as written: made ASCII one byte for one when table is given. Lines are short:
// sixteen bytes are taken at a time (the last sixteen again where the size is no multiple),
// and only where one of them lies outside printable ASCII is it replaced.
void copy_written(std::string_view line, char* to, const TranslationTable* table) {
  const char* from = line.data();
  const std::size_t n = line.size();
#if defined(__SSE2__)
  if (n >= 16 && vector_width() >= 16) {
    auto copy_16 = [&](std::size_t at) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), v);
      if (table == nullptr) return;
      for (unsigned mask = outside_printable_mask(v); mask != 0; mask &= mask - 1) {
        const auto k = at + static_cast<std::size_t>(__builtin_ctz(mask));
        to[k] = table->translate_char(from[k]);
      }
    };
    for (std::size_t at = 0; at + 16 <= n; at += 16) copy_16(at);
    if (n % 16 != 0) copy_16(n - 16);
    return;
  }
#endif
  for (std::size_t k = 0; k < n; ++k) {
    const char c = from[k];
    to[k] = table != nullptr && outside_printable(c) ? table->translate_char(c) : c;
  }
}

// The most bytes an entry's lines take as written: each cut to its columns, with CR LF.
constexpr std::size_t kMaxWritten = EntryBuffer::kMaxLines * (kOutputColumns + 2);

// The places a MatchPlaces lights in an entry's written lines, as frames: each run of lit
// bytes, cut where an LF stands (a line end is never framed).
class LitFrames final : public FramePicker {
 public:
  LitFrames(const MatchPlaces& places, std::size_t head_size)
      : places_(places), head_size_(head_size) {}

  std::span<const Frame> pick(std::string_view text) override {
    std::uint64_t lit[kMaxWritten / 64 + 1];
    const std::size_t words = (text.size() + 63) / 64;
    std::memset(lit, 0, words * sizeof lit[0]);
    if (!places_.mark(text, head_size_, lit)) return {};
    // Only a term that holds a line end lights one.
    const bool cut = places_.holds_line_end();
    std::size_t count = 0;
    for (std::size_t at = 0;;) {
      // The next lit byte from at, then the next unlit one after it.
      std::size_t w = at / 64;
      if (w >= words) break;
      std::uint64_t bits = lit[w] & (~std::uint64_t{0} << (at % 64));
      while (bits == 0 && ++w < words) bits = lit[w];
      if (bits == 0) break;
      const std::size_t begin = w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
      std::uint64_t unlit = ~lit[w] & (~std::uint64_t{0} << (begin % 64));
      while (unlit == 0 && ++w < words) unlit = ~lit[w];
      const std::size_t end =
          unlit == 0 ? text.size() : w * 64 + static_cast<std::size_t>(__builtin_ctzll(unlit));
      for (std::size_t from = begin; from < end;) {
        const void* lf = cut ? std::memchr(text.data() + from, '\n', end - from) : nullptr;
        const std::size_t stop =
            lf == nullptr ? end
                          : static_cast<std::size_t>(static_cast<const char*>(lf) - text.data());
        if (stop > from) frames_[count++] = {from, stop};
        from = stop + 1;
      }
      at = end;
    }
    return {frames_, count};
  }

 private:
  const MatchPlaces& places_;
  std::size_t head_size_;
  // Frames are parted by an unlit byte at least.
  Frame frames_[kMaxWritten / 2 + 1];
};

// The entry's lines as written (cut, made ASCII one byte for one when table is given) with the
// places of the terms framed in colour, in one piece.
void write_lit_lines(Channel& out, const EntryBuffer& entry, const TranslationTable* table,
                     const MatchPlaces& places, std::string_view colour_on) {
  constexpr std::size_t kLine = kOutputColumns + 1;
  char written[EntryBuffer::kMaxLines * kLine];
  std::size_t size = 0, head_size = 0;
  for (std::size_t i = 0; i < entry.count(); ++i) {
    std::string_view line = entry.line(i);
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (line.size() > kOutputColumns) line = line.substr(0, kOutputColumns);
    char* to = written + size;
    copy_written(line, to, table);
    to[line.size()] = '\n';
    size += line.size() + 1;
    if (i == 0) head_size = size;
  }
  const std::string_view text(written, size);
  LitFrames lit(places, head_size);
  const std::span<const Frame> frames = lit.pick(text);
  out.write_framed(text, frames.data(), frames.size(), colour_on, "\x1b[m");
}

// The entry's lines as one stretch of list bytes: each line fits, and each but the last
// ended in the list with CR LF (the CR read as its LF) right before the next line. Most
// entries of a list stand so; they go out in one copy.
struct Stretch {
  std::string_view bytes;
  std::array<std::uint16_t, EntryBuffer::kMaxLines> line_ends{};
};

bool find_stretch(const EntryBuffer& entry, Stretch& stretch) {
  const std::size_t n = entry.count();
  if (n == 0) return false;
  const char* begin = entry.line(0).data();
  const char* end = begin;
  for (std::size_t i = 0; i < n; ++i) {
    const std::string_view line = entry.line(i);
    if (!fits(line)) return false;
    end = line.data() + line.size();
    stretch.line_ends[i] = static_cast<std::uint16_t>(end - 1 - begin);
    // The LF that followed the CR, unless the entry ends here.
    if (i + 1 < n) {
      if (entry.line(i + 1).data() != end + 1 || *end != '\n') return false;
      ++end;
    }
  }
  stretch.bytes = std::string_view(begin, static_cast<std::size_t>(end - begin));
  return true;
}

// A directory given with a trailing '/' is named by its last part all the same.
std::string_view without_trailing_slashes(std::string_view list) {
  while (list.size() > 1 && list.back() == '/') list.remove_suffix(1);
  return list;
}

bool only_sgr(std::string_view value) {
  return !value.empty() && value.find_first_not_of("0123456789;") == std::string_view::npos;
}

}  // namespace

std::string match_colour(ColorWhen when, bool terminal, const char* term, const char* no_color,
                         const char* grep_colors) {
  if (when == ColorWhen::kNever) return "";
  if (when == ColorWhen::kAuto) {
    const std::string_view t = term != nullptr ? term : "";
    if (!terminal || t.empty() || t == "dumb" || (no_color != nullptr && *no_color != '\0'))
      return "";
  }
  // GREP_COLORS holds capabilities such as "ms=01;32:ln=32"; the last of a name counts.
  std::string_view mt, ms;
  bool has_mt = false, has_ms = false;
  std::string_view rest = grep_colors != nullptr ? grep_colors : "";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string_view item = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (item.starts_with("mt=")) {
      mt = item.substr(3);
      has_mt = true;
    } else if (item.starts_with("ms=")) {
      ms = item.substr(3);
      has_ms = true;
    }
  }
  const std::string_view chosen = has_mt ? mt : ms;
  return (has_mt || has_ms) && only_sgr(chosen) ? std::string(chosen) : std::string("01;31");
}

void ResultSink::colour_matches(std::string_view sgr) {
  lit_places_.emplace(plan_, plan_.translate_nonascii ? &translation_ : nullptr);
  colour_on_ = "\x1b[" + std::string(sgr) + "m";
}

void upper_file_name(std::string_view path, char* out, std::size_t& size) {
  std::size_t slash = path.rfind('/');
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  size = path.size();
  for (std::size_t i = 0; i < size; ++i) out[i] = upper_ascii(path[i]);
}

void ResultSink::write_search_terms() {
  const auto& such = plan_.such;
  for (std::size_t i = 0; i < such.size(); ++i) {
    for (char c : such[i].view()) put(upper_ascii(c));
    if (i + 1 < such.size()) put(' ');
  }
}

// The begin text and the first frame line, once in a run.
void ResultSink::write_run_header() {
  const RunPlan& s = plan_;
  if (!is_off(s.btext.view())) {
    write("\n");
    write_placeholder_text(s.btext.view(), [&](char pair) {
      switch (pair) {
        case 's':
        case 'S':
          write_search_terms();
          break;
        case 'd':
        case 'D': {
          char name[PathText::kCapacity];
          std::size_t size = 0;
          upper_file_name(without_trailing_slashes(s.list.view()), name, size);
          write_name(std::string_view(name, size));
          break;
        }
        case 'p':
        case 'P':
          write(kShortName);
          write("/2 ");
          write(kVersion);
          break;
        case '\\':
          write("\n");
          break;
        default:
          break;
      }
    });
    write("\n");
  }
  if (s.nolines) return;
  if (!is_off(s.line1.view())) {
    write(s.line1.view());
    write("\n");
  }
}

// The "Datei:" block that names the list its results come from.
void ResultSink::write_list_header() {
  const RunPlan& s = plan_;
  if (s.nolines || is_off(s.line2.view())) return;
  write("Datei: ");
  write_name(list_name_);
  write("\n");
  write(s.line2.view());
  write("\n");
}

std::size_t strip_download_counter(char* line, std::size_t size, char open_sign, char close_sign,
                                   bool cut_out) {
  std::size_t text_end = size;
  if (text_end > 0 && line[text_end - 1] == '\n') --text_end;
  if (!cut_out) {
    char* open = static_cast<char*>(std::memchr(line, open_sign, text_end));
    if (open == nullptr) return size;
    std::size_t i = static_cast<std::size_t>(open - line);
    std::size_t blanked = 0;
    while (i < text_end && line[i] != close_sign && blanked < 8) {
      line[i++] = ' ';
      ++blanked;
    }
    if (i < text_end) line[i] = ' ';
    return size;
  }
  // Cut out from the last opening sign through the character after the last closing sign.
  std::string_view text(line, text_end);
  std::size_t open = text.rfind(open_sign);
  std::size_t close = text.rfind(close_sign);
  if (open == std::string_view::npos || close == std::string_view::npos || close < open)
    return size;
  std::size_t cut_end = close + 2 < text_end ? close + 2 : text_end;
  std::memmove(line + open, line + cut_end, size - cut_end);
  return size - (cut_end - open);
}

namespace {

// The changes made to a found entry's lines before they are written: the download counter,
// and a translation that changes their length.
void change_found_entry(const RunPlan& s, const TranslationTable& translation, EntryBuffer& entry) {
  if (s.kill_downloadcounter) {
    char* head = entry.slot(0);
    entry.set_size(0, strip_download_counter(head, entry.line(0).size(), s.downloadcountersign[0],
                                             s.downloadcountersign[1], s.delete_downloadcounter));
  }
  if (s.translate_nonascii && s.translate_umlaute) {
    // Only what is written is translated: the columns a line is cut to, and its LF.
    constexpr std::size_t kWritten = kOutputColumns + 1;
    static_assert(kWritten <= EntryBuffer::kLineCapacity);
    for (std::size_t i = 0; i < entry.count(); ++i) {
      char* line = entry.slot(i);
      entry.set_size(i, translate_entry_line(translation, s.translate_umlaute, line,
                                             entry.line(i).size(), kWritten));
    }
  }
}

// Without umlauts a translated line keeps its length: it is translated on its way out.
const TranslationTable* translated_on_way_out(const RunPlan& s,
                                              const TranslationTable& translation) {
  return s.translate_nonascii && !s.translate_umlaute ? &translation : nullptr;
}

// The entry's lines, changed, to a channel that frames nothing.
void write_plain_entry(Channel& to, const EntryBuffer& entry, const Stretch* stretch,
                       const TranslationTable* table) {
  if (stretch != nullptr &&
      to.write_crlf_stretch(stretch->bytes, stretch->line_ends.data(), entry.count(), table))
    return;
  write_entry_lines(to, entry, table);
}

// An entry made ahead fits a channel that only holds it.
static_assert(EntryMaker::kMaxMade <= Channel::kRoomLimit);
static_assert(EntryBuffer::kMaxLines * (kOutputColumns * 3 + 2) <= EntryMaker::kMaxMade);

// Makes entries as a ResultSink writes them to a channel that frames nothing, in a channel of
// its own that only holds them.
class AheadMaker final : public EntryMaker {
 public:
  AheadMaker(const RunPlan& plan, const TranslationTable& translation, const Channel& like)
      : plan_(plan), translation_(translation), held_(nullptr, like) {}

  std::size_t make(EntryBuffer& entry, char* to) override {
    change_found_entry(plan_, translation_, entry);
    const TranslationTable* table = translated_on_way_out(plan_, translation_);
    Stretch stretch;
    const bool in_one = find_stretch(entry, stretch);
    // Most entries stand in the list as they go out: made in place.
    if (in_one) {
      const std::size_t size = held_.make_crlf_stretch(stretch.bytes, stretch.line_ends.data(),
                                                       entry.count(), table, to);
      if (size != 0) return size;
    }
    // Else line by line, as the writer does where the stretch would not go out in one copy.
    held_.drop_held();
    write_entry_lines(held_, entry, table);
    const std::string_view made = held_.held();
    std::memcpy(to, made.data(), made.size());
    return made.size();
  }

 private:
  const RunPlan& plan_;
  const TranslationTable& translation_;
  Channel held_;
};

}  // namespace

const EntryForm* ResultSink::form_ahead() {
  Channel* to[2];
  const std::size_t n = channels(to);
  // JSON records are made from the lines the writer has written; colour lights them.
  if (n == 0 || plan_.options.form == ResultForm::kJson || lit_places_) return nullptr;
  for (std::size_t c = 0; c < n; ++c) {
    // A terminal is shown each entry as it is found.
    if (to[c]->terminal() || !to[c]->writes_as(*to[0])) return nullptr;
  }
  return this;
}

std::unique_ptr<EntryMaker> ResultSink::maker() const {
  Channel* to[2];
  channels(to);
  return std::make_unique<AheadMaker>(plan_, translation_, *to[0]);
}

// What stands before an entry: the run's header, the list's, the area's block.
void ResultSink::before_entry() {
  if (!results_started_) write_run_header();
  if (!list_started_) write_list_header();
  if (area_pending_ && plan_.showareanames) write_area_block();
}

void ResultSink::entries_made(std::string_view bytes, long) {
  before_entry();
  Channel* to[2];
  const std::size_t n = channels(to);
  for (std::size_t c = 0; c < n; ++c) to[c]->write_bytes(bytes);
  out_.piece_done();
  results_started_ = true;
  list_started_ = true;
}

void ResultSink::entry_found(EntryBuffer& entry) {
  before_entry();
  change_found_entry(plan_, translation_, entry);
  const TranslationTable* table = translated_on_way_out(plan_, translation_);
  Stretch stretch;
  const bool in_one = find_stretch(entry, stretch);
  Channel* to[2];
  const std::size_t n = channels(to);
  for (std::size_t c = 0; c < n; ++c) {
    if (lit_places_ && to[c] == &out_) {
      // Lines that go out as the list has them are lit where they are written, with their
      // CR LF, when no term holds a line end.
      if (in_one && !lit_places_->holds_line_end()) {
        LitFrames lit(*lit_places_, stretch.line_ends[0] + std::size_t{2});
        if (out_.write_crlf_stretch_framed(stretch.bytes, stretch.line_ends.data(), entry.count(),
                                           table, lit, colour_on_, "\x1b[m"))
          continue;
      }
      write_lit_lines(out_, entry, table, *lit_places_, colour_on_);
      continue;
    }
    write_plain_entry(*to[c], entry, in_one ? &stretch : nullptr, table);
  }
  out_.piece_done();
  results_started_ = true;
  list_started_ = true;
}

}  // namespace zeb
