// Preconditions that the callers of the arithmetic's inner steps promise.
//
// CIRCLES_EXPECT(condition) checks one in the sanitizer and fuzzing builds
// (CIRCLES_CHECK_CONTRACTS, set by CMakeLists.txt) and stops the program
// with the condition's text when it fails; elsewhere it compiles to
// nothing. Usable in constexpr functions: a broken precondition met while
// evaluating a constant is a compile error.
#pragma once

#if defined(CIRCLES_CHECK_CONTRACTS)
#include <cstdio>
#include <cstdlib>

namespace circles {

[[noreturn]] inline void contract_broken(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: precondition broken: %s\n", file, line, condition);
    std::abort();
}

}  // namespace circles

#define CIRCLES_EXPECT(condition) \
    ((condition) ? static_cast<void>(0) : ::circles::contract_broken(#condition, __FILE__, __LINE__))
#else
#define CIRCLES_EXPECT(condition) static_cast<void>(0)
#endif
