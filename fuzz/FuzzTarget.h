// What every fuzz target uses: the entry macro, a reader that takes typed values from the
// fuzzer's bytes, and the check that stops the run on a broken promise.
//
//   TARVEX_FUZZ_TARGET(png_bytes) { ...Data, Size...; return 0; }
//
// In a fuzz build the macro defines libFuzzer's entry point; in the test build it registers
// the body with the replay test, which runs it over the seeds and regression inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace tarvex::fuzz {

// Pictures of more pixels are not written, read again or drawn by the targets: the writers and
// the drawing work alike at any size, and a round trip or a drawing of the largest picture a
// short input may describe (16 million pixels) takes seconds under the sanitizers, a timeout
// on a busy machine.
constexpr int64_t MaxCheckedPixels = int64_t(1) << 20;

using TFuzzEntry = int (*)(const uint8_t* Data, size_t Size);
bool RegisterTarget(const char* Name, TFuzzEntry Entry);

// A finding: what went wrong, then an abort, which both libFuzzer and the replay test report.
[[noreturn]] inline void Fail(const char* File, int Line, const char* What) {
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", File, Line, What);
    std::fflush(stderr);
    std::abort();
}

// Typed values from the front of the input; past its end every value is 0 or empty, so a
// target never has to ask how much is left. Take them one declaration at a time, never two
// in one call's arguments or one expression: compilers evaluate those in different orders,
// and an input must mean the same to the fuzz build and the test build.
class TFuzzInput {
public:
    TFuzzInput(const uint8_t* Data, size_t Size) : FData(Data), FSize(Size) {}

    bool Empty() const { return FPos >= FSize; }
    size_t Left() const { return FSize - FPos; }
    uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
    bool Bool() { return Byte() & 1; }
    // Little-endian; each byte is taken in turn.
    uint16_t Word() {
        const uint16_t lo = Byte();
        return static_cast<uint16_t>(lo | Byte() << 8);
    }
    uint32_t DWord() {
        const uint32_t lo = Word();
        return lo | static_cast<uint32_t>(Word()) << 16;
    }
    uint64_t QWord() {
        const uint64_t lo = DWord();
        return lo | static_cast<uint64_t>(DWord()) << 32;
    }
    // Lo..Hi inclusive, from as few bytes as the range needs.
    int Int(int Lo, int Hi) {
        const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(Hi) - Lo) + 1;
        const uint64_t raw = span <= 0x100 ? Byte() : span <= 0x10000 ? Word() : DWord();
        return static_cast<int>(Lo + static_cast<int64_t>(raw % span));
    }
    // Up to Max bytes: a length byte, then the bytes.
    std::string Bytes(size_t Max) {
        size_t n = Byte();
        if (n > Max) n = Max;
        return Take(n);
    }
    // Up to Max code units of UTF-16, two bytes each.
    std::u16string Wide(size_t Max) {
        size_t n = Byte();
        if (n > Max) n = Max;
        std::u16string s;
        for (size_t i = 0; i < n && !Empty(); ++i) s.push_back(static_cast<char16_t>(Word()));
        return s;
    }
    // The bytes up to the next Stop byte (not included) or the end.
    std::string Until(char Stop) {
        size_t start = FPos;
        while (FPos < FSize && FData[FPos] != static_cast<uint8_t>(Stop)) ++FPos;
        std::string s(reinterpret_cast<const char*>(FData) + start, FPos - start);
        if (FPos < FSize) ++FPos;
        return s;
    }
    std::string Rest() { return Take(Left()); }

private:
    std::string Take(size_t N) {
        if (N > Left()) N = Left();
        std::string s(reinterpret_cast<const char*>(FData) + FPos, N);
        FPos += N;
        return s;
    }
    const uint8_t* FData;
    size_t FSize;
    size_t FPos = 0;
};

// A folder of the process's own for targets that read files, in memory where the system
// offers it (files are written and synced for every input); removed at exit.
std::string ScratchFolder();

}  // namespace tarvex::fuzz

#define TARVEX_FUZZ_CHECK(Cond, What) \
    do {                              \
        if (!(Cond)) ::tarvex::fuzz::Fail(__FILE__, __LINE__, What); \
    } while (0)

#if defined(TARVEX_FUZZ_REPLAY)
#define TARVEX_FUZZ_TARGET(Name)                                                          \
    static int TarvexFuzzOne(const uint8_t* Data, size_t Size);                           \
    [[maybe_unused]] static const bool TarvexFuzzRegistered =                             \
        ::tarvex::fuzz::RegisterTarget(#Name, TarvexFuzzOne);                             \
    static int TarvexFuzzOne(const uint8_t* Data, size_t Size)
#else
#define TARVEX_FUZZ_TARGET(Name) extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
#endif
