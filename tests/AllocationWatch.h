// While a watch is alive: the largest single allocation and how far the live bytes grew,
// seen through the sanitizer's allocation hooks. Without the sanitizers nothing is seen and
// Available() is false.
#pragma once

#include <atomic>
#include <cstddef>

extern "C" {
// Weak, so a build without the sanitizer still links; the address is then null and has to be
// tested before a call.
int __sanitizer_install_malloc_and_free_hooks(void (*Malloc)(const volatile void*, size_t),
                                              void (*Free)(const volatile void*)) __attribute__((weak));
size_t __sanitizer_get_allocated_size(const volatile void* P) __attribute__((weak));
}

namespace tarvex::test {

// The hooks are plain functions that carry no object, so the counts are static and shared. A
// second watch made while one lives restarts the counts, and the first to end stops counting for
// both.
class TAllocationWatch {
public:
    TAllocationWatch() {
        Install();
        Live() = 0;
        Peak() = 0;
        Largest() = 0;
        // Armed after Install() and the resets, so that the counts start from zero with the watch.
        Armed() = true;
    }
    ~TAllocationWatch() { Armed() = false; }
    TAllocationWatch(const TAllocationWatch&) = delete;
    TAllocationWatch& operator=(const TAllocationWatch&) = delete;

    static bool Available() { return __sanitizer_install_malloc_and_free_hooks != nullptr; }
    size_t LargestAllocation() const { return Largest(); }
    // With 100 bytes allocated, 40 freed and 30 allocated, Live() goes 100, 60, 90 and the result
    // is 100. Freeing an older block of 500 first lowers Live() to -500 and hides as much later
    // growth.
    size_t PeakGrowth() const {
        const long long p = Peak();
        return size_t(p > 0 ? p : 0);
    }

private:
    static std::atomic<bool>& Armed() {
        static std::atomic<bool> a{false};
        return a;
    }
    static std::atomic<long long>& Live() {
        static std::atomic<long long> v{0};
        return v;
    }
    static std::atomic<long long>& Peak() {
        static std::atomic<long long> v{0};
        return v;
    }
    static std::atomic<size_t>& Largest() {
        static std::atomic<size_t> v{0};
        return v;
    }
    static void OnMalloc(const volatile void*, size_t Size) {
        if (!Armed()) return;
        if (Size > Largest()) Largest() = Size;
        const long long now = Live() += static_cast<long long>(Size);
        if (now > Peak()) Peak() = now;
    }
    static void OnFree(const volatile void* P) {
        if (!Armed() || !P || !__sanitizer_get_allocated_size) return;
        Live() -= static_cast<long long>(__sanitizer_get_allocated_size(P));
    }
    static void Install() {
        // The static makes this happen once per process; the hooks stay installed afterwards, and
        // Armed() decides whether they count.
        static const bool installed = Available() && __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
        (void)installed;
    }
};

}  // namespace tarvex::test
