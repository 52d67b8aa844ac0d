// How many allocations were made while a probe lives, and the largest, seen through the
// sanitizer's allocation hooks (the test builds run under AddressSanitizer). Readers promise
// to allocate no more than their data justifies and to cost what it holds: a count of
// allocations shows that without timing anything.
#pragma once

#include <atomic>
#include <cstddef>

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*))
    __attribute__((weak));

namespace tarvex::test {

class TAllocationProbe {
public:
    TAllocationProbe() {
        static const bool installed = Install();
        FInstalled = installed;
        Peak() = 0;
        Calls() = 0;
        Armed() = true;
    }
    ~TAllocationProbe() { Armed() = false; }
    TAllocationProbe(const TAllocationProbe&) = delete;
    TAllocationProbe& operator=(const TAllocationProbe&) = delete;

    // False when the build has no sanitizer to report allocations.
    bool Works() const { return FInstalled; }
    size_t Largest() const { return Peak().load(); }
    size_t Count() const { return Calls().load(); }

private:
    static std::atomic<bool>& Armed() {
        static std::atomic<bool> a{false};
        return a;
    }
    static std::atomic<size_t>& Peak() {
        static std::atomic<size_t> l{0};
        return l;
    }
    static std::atomic<size_t>& Calls() {
        static std::atomic<size_t> c{0};
        return c;
    }
    static void OnMalloc(const volatile void*, size_t Size) {
        if (!Armed()) return;
        ++Calls();
        size_t seen = Peak();
        while (Size > seen && !Peak().compare_exchange_weak(seen, Size)) {
        }
    }
    static void OnFree(const volatile void*) {}
    static bool Install() {
        return __sanitizer_install_malloc_and_free_hooks != nullptr &&
               __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    }
    bool FInstalled = false;
};

}  // namespace tarvex::test
