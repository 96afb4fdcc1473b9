// Whether the tests and the zeb they run are built with the sanitizers (-DZEB_SANITIZE=ON):
// some limits a run is tested under leave the sanitizers' own runtime no room.
#pragma once

namespace zeb::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderSanitizers = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kUnderSanitizers = true;
#else
inline constexpr bool kUnderSanitizers = false;
#endif
#else
inline constexpr bool kUnderSanitizers = false;
#endif

}  // namespace zeb::test
