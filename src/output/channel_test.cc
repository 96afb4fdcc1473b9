#include "output/channel.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace zeb {
namespace {

std::string crlf_plain(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Text with line feeds at random places (runs of them too), written in pieces of every
// size from one byte to more than the channel buffers at once.
TEST(Channel, TextModeTurnsEveryLineFeedIntoCrLf) {
  std::mt19937 rng(3);
  std::string text(700000, 'x');
  for (auto& c : text) c = rng() % 9 == 0 ? '\n' : static_cast<char>('a' + rng() % 26);
  text.replace(1000, 40, std::string(40, '\n'));
  for (std::size_t piece : {1u, 2u, 15u, 16u, 17u, 79u, 4096u, 300000u, 700000u}) {
    std::string written;
    {
      Channel out(&written, true);
      for (std::size_t at = 0; at < text.size(); at += piece)
        out.write_result(std::string_view(text).substr(at, piece));
    }
    EXPECT_TRUE(written == crlf_plain(text)) << "pieces of " << piece;
  }
}

TEST(Channel, BinaryModeKeepsBytes) {
  std::string written;
  {
    Channel out(&written, false);
    out.write_result("a\nb\r\n");
    out.put('\n');
  }
  EXPECT_EQ(written, "a\nb\r\n\n");
}

}  // namespace
}  // namespace zeb
