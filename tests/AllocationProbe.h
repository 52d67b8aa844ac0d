// How many allocations were made while a probe lives, the largest, and how far the live
// bytes grew at most, seen through the sanitizer's allocation hooks (the test builds run
// under AddressSanitizer). Readers promise to allocate no more than their data justifies and
// to cost what it holds: a count of allocations shows that without timing anything.
#pragma once

#include <atomic>
#include <cstddef>

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*))
    __attribute__((weak));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* P) __attribute__((weak));

namespace tarvex::test {

class TAllocationProbe {
public:
    TAllocationProbe() {
        static const bool installed = Install();
        FInstalled = installed;
        Peak() = 0;
        Calls() = 0;
        Live() = 0;
        LivePeak() = 0;
        Armed() = true;
    }
    ~TAllocationProbe() { Armed() = false; }
    TAllocationProbe(const TAllocationProbe&) = delete;
    TAllocationProbe& operator=(const TAllocationProbe&) = delete;

    // False when the build has no sanitizer to report allocations.
    bool Works() const { return FInstalled; }
    size_t Largest() const { return Peak().load(); }
    size_t Count() const { return Calls().load(); }
    // The most the bytes allocated and not yet freed since the probe began ever came to.
    size_t PeakGrowth() const {
        const long long p = LivePeak();
        return p > 0 ? size_t(p) : 0;
    }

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
    static std::atomic<long long>& Live() {
        static std::atomic<long long> v{0};
        return v;
    }
    static std::atomic<long long>& LivePeak() {
        static std::atomic<long long> v{0};
        return v;
    }
    static void OnMalloc(const volatile void*, size_t Size) {
        if (!Armed()) return;
        ++Calls();
        size_t seen = Peak();
        while (Size > seen && !Peak().compare_exchange_weak(seen, Size)) {
        }
        const long long now = Live() += static_cast<long long>(Size);
        long long top = LivePeak();
        while (now > top && !LivePeak().compare_exchange_weak(top, now)) {
        }
    }
    // Blocks made before the probe began count as they go, so the growth seen is a floor.
    static void OnFree(const volatile void* P) {
        if (Armed() && P && __sanitizer_get_allocated_size)
            Live() -= static_cast<long long>(__sanitizer_get_allocated_size(P));
    }
    static bool Install() {
        return __sanitizer_install_malloc_and_free_hooks != nullptr &&
               __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    }
    bool FInstalled = false;
};

}  // namespace tarvex::test
