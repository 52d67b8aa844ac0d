// Settings built into every test and fuzz executable, so that running one by hand and
// through ctest or tools/fuzz.sh behave alike: the sanitizers' options, and the headless
// backend even when a display is there (a test sets TARVEX_BACKEND itself when it wants the
// screen).
#include <cstdlib>

#ifndef TARVEX_SOURCE_DIR
#define TARVEX_SOURCE_DIR "."
#endif

extern "C" {
const char* __lsan_default_options() {
    return "suppressions=" TARVEX_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0";
}
const char* __asan_default_options() { return "detect_leaks=1:abort_on_error=0"; }
const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
}

namespace {
const bool HeadlessByDefault = [] {
    setenv("TARVEX_BACKEND", "headless", 0);
    // The built-in printers only: no test needs the system's print spooler.
    setenv("TARVEX_PRINTERS", "builtin", 0);
    setenv("TARVEX_SOURCE_DIR", TARVEX_SOURCE_DIR, 0);
    return true;
}();
}  // namespace
