#pragma once
// Whether the tests run in a web page (the browser build), where a process cannot
// fork, start a second thread or open device files: a test that needs one of them
// skips there, saying which.
#include <gtest/gtest.h>

namespace testsupport {
#ifdef __EMSCRIPTEN__
inline constexpr bool kInPage = true;
#else
inline constexpr bool kInPage = false;
#endif
}  // namespace testsupport

#define SKIP_IN_PAGE(needs) \
    if (testsupport::kInPage) GTEST_SKIP() << "a page has no " needs
