// Writing a found entry, with the run header before the first one and the area block before
// the first one of each area.
#pragma once

#include <cstddef>
#include <string_view>

namespace zeb {

struct Program;

void write_entry(Program& program);
void write_run_header(Program& program);
void write_area_block(Program& program);

// Blanks out or cuts out the download counter of a head line held in line[0..size); gives
// the new size.
std::size_t strip_download_counter(char* line, std::size_t size, char open_sign, char close_sign,
                                   bool cut_out);

// The file name and extension of a path, in capitals.
void upper_file_name(std::string_view path, char* out, std::size_t& size);

}  // namespace zeb
