// Settings built into every fuzz program, as tests/TestDefaults.cpp does for the tests: the
// leak suppressions of the libraries' process-long caches, the headless backend, and where the
// sources are.
#include <cstdlib>

#ifndef TARVEX_SOURCE_DIR
#define TARVEX_SOURCE_DIR "."
#endif

extern "C" {
const char* __lsan_default_options() {
    return "suppressions=" TARVEX_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0";
}
const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
}

namespace {
const bool HeadlessByDefault = [] {
    setenv("TARVEX_BACKEND", "headless", 0);
    setenv("TARVEX_SOURCE_DIR", TARVEX_SOURCE_DIR, 0);
    return true;
}();
}  // namespace
