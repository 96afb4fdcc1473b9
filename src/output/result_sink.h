// Every result write goes to standard output, to the output file, or to both.
#pragma once

#include <cstddef>
#include <string_view>

namespace zeb {

class Channel;
struct Program;

// The channels results go to (see sink_write): gives how many, at most two.
std::size_t sink_channels(Program& program, Channel* (&channels)[2]);

// Writes result bytes: to standard output while no output file is used; to the output file,
// and then to standard output as well when screenoutput is on.
void sink_write(Program& program, std::string_view bytes);
void sink_put(Program& program, char c);

// Writes a begin or end text with its '@' pairs replaced; replace(c) handles the pair '@'c.
template <typename Replace>
void write_placeholder_text(Program& program, std::string_view text, Replace replace) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '@') {
      sink_put(program, text[i]);
    } else if (i + 1 < text.size()) {
      replace(text[++i]);
    }
  }
}

}  // namespace zeb
