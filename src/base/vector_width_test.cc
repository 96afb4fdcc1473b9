#include "base/vector_width.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace zeb {
namespace {

TEST(VectorWidth, LoweredNeverRaised) {
  const VectorUnit vbmi{64, true}, avx512{64, false}, avx2{32, false}, sse2{16, false};
  const struct {
    VectorUnit machine;
    const char* wanted;
    VectorUnit unit;
  } cases[] = {
      {vbmi, nullptr, vbmi},
      {vbmi, "64", avx512},
      {vbmi, "32", avx2},
      {vbmi, "16", sse2},
      {vbmi, "1", {1, false}},
      {avx512, "64", avx512},
      {avx2, "64", avx2},
      {avx2, "32", avx2},
      {avx2, "16", sse2},
      {sse2, "32", sse2},
      {{1, false}, "16", {1, false}},
      // Anything but the four widths changes nothing.
      {avx2, "", avx2},
      {avx2, "8", avx2},
      {avx2, "16 ", avx2},
      {avx2, "0", avx2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lowered_vector_unit(c.machine, c.wanted), c.unit)
        << c.machine.width << (c.machine.byte_permutes ? "+vbmi" : "") << " "
        << (c.wanted == nullptr ? "unset" : c.wanted);
  }
}

// The run's unit is the machine's lowered by ZEB_VECTOR_WIDTH: where CI sets it, the paths of
// that width are the ones every other test here goes through.
TEST(VectorWidth, RunFollowsTheVariable) {
  const char* wanted = std::getenv("ZEB_VECTOR_WIDTH");
  if (wanted != nullptr && *wanted != '\0') {
    const std::string text = wanted;
    ASSERT_TRUE(text == "1" || text == "16" || text == "32" || text == "64")
        << "ZEB_VECTOR_WIDTH=" << text << " is no width";
    EXPECT_LE(vector_width(), std::stoi(text));
  }
  EXPECT_EQ(vector_unit(), lowered_vector_unit(machine_vector_unit(), wanted));
  std::printf("vector width %d%s\n", vector_width(), has_byte_permutes() ? " with VBMI" : "");
}

}  // namespace
}  // namespace zeb
