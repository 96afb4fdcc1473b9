#include "search/entry_buffer.h"

#include <cstring>

#include "driver/program.h"
#include "output/entry_output.h"
#include "search/areas.h"
#include "search/matcher.h"

namespace zeb {

void EntryBuffer::add(std::string_view line) {
  if (count_ >= kMaxLines) return;
  lines_[count_] = line.data();
  sizes_[count_] = static_cast<std::uint16_t>(line.size() < kLineCapacity ? line.size() : kLineCapacity);
  ++count_;
}

void EntryBuffer::pin() {
  for (std::size_t i = 0; i < count_; ++i) {
    char* own = storage_[i].data();
    if (lines_[i] != own) {
      std::memmove(own, lines_[i], sizes_[i]);
      lines_[i] = own;
    }
  }
}

char* EntryBuffer::slot(std::size_t i) {
  pin();
  return storage_[i].data();
}

void EntryBuffer::set_size(std::size_t i, std::size_t size) {
  sizes_[i] = static_cast<std::uint16_t>(size < kLineCapacity ? size : kLineCapacity);
}

LineKind classify_line(std::string_view line, bool entry_open) {
  std::size_t dot = line.find('.');
  if (dot != std::string_view::npos) {
    std::size_t blank = line.find(' ');
    if (blank != std::string_view::npos && dot < 9 && blank > dot) return LineKind::kHead;
    if (!line.empty() && line[0] == ' ') {
      std::size_t e = 14;
      for (std::size_t i = 1; i <= 13 && i < line.size(); ++i) {
        if (line[i] == ' ') {
          e = i;
          break;
        }
      }
      if (dot < 10 && e > dot) return LineKind::kHead;
    }
  }
  if (entry_open && line.size() > 14 && line.substr(0, 14).find_first_not_of(' ') == std::string_view::npos)
    return LineKind::kContinuation;
  return LineKind::kOther;
}

void flush_entry(Program& program) {
  if (program.entry.open() && match_entry(program)) write_entry(program);
  program.entry.clear();
}

void process_line(Program& program, std::string_view line) {
  switch (classify_line(line, program.entry.open())) {
    case LineKind::kHead:
      flush_entry(program);
      program.entry.add(line);
      break;
    case LineKind::kContinuation:
      program.entry.add(line);
      break;
    case LineKind::kOther:
      flush_entry(program);
      for (const auto& sign : program.settings.areasign) {
        if (line.find(sign.view()) != std::string_view::npos) enter_area(program, line);
      }
      break;
  }
}

void finish_list(Program& program) { flush_entry(program); }

}  // namespace zeb
