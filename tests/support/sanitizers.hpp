#pragma once
// Whether the tests run under AddressSanitizer.  Its shadow memory reserves terabytes of
// address space and adds to every allocation, so a test that caps a child's address space
// (RLIMIT_AS) or measures its peak memory proves nothing there and skips itself:
//
//   TEST(Memory, StaysFlat) {
//     PRAVEX_SKIP_UNDER_ASAN();
//     ...
//   }

#if defined(__SANITIZE_ADDRESS__)
#define PRAVEX_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PRAVEX_UNDER_ASAN 1
#endif
#endif

namespace pravex::test {
#ifdef PRAVEX_UNDER_ASAN
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
}  // namespace pravex::test

#define PRAVEX_SKIP_UNDER_ASAN() \
  if (::pravex::test::kAddressSanitizer) GTEST_SKIP() << "memory limits do not hold under AddressSanitizer"
