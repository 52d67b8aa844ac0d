// Stored records built byte by byte in the tests from the documented fields, to hold the
// writers against and to feed the readers older, shorter and damaged records.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "platform/rtl/Extended.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Streams.h"

namespace tarvex::test {

class TBytes {
public:
    TBytes& Raw(std::string_view S) {
        FData.append(S);
        return *this;
    }
    TBytes& U8(uint32_t V) {
        FData.push_back(char(V));
        return *this;
    }
    TBytes& I16(int32_t V) { return U8(V).U8(uint32_t(V) >> 8); }
    TBytes& I32(int32_t V) {
        const uint32_t u = uint32_t(V);
        return U8(u).U8(u >> 8).U8(u >> 16).U8(u >> 24);
    }
    TBytes& F64(double V) {
        char b[8];
        std::memcpy(b, &V, 8);
        FData.append(b, 8);
        return *this;
    }
    TBytes& F80(double V) {
        const TExtended80 e = DoubleToExtended(V);
        FData.append(reinterpret_cast<const char*>(e.Bytes), ExtendedSize);
        return *this;
    }
    // A stream text in UTF-16, or (Ansi) the code-page-936 bytes of older versions.
    TBytes& Text(std::u16string_view S, bool Ansi = false) {
        if (Ansi) {
            const std::string a = WideToAnsi(S);
            I32(int32_t(a.size()));
            return Raw(a);
        }
        I32(int32_t(S.size() * 2));
        for (char16_t c : S) U8(c).U8(c >> 8);
        return *this;
    }
    TBytes& Blob(std::string_view S) {
        I32(int32_t(S.size()));
        return Raw(S);
    }
    TBytes& Append(const TBytes& B) { return Raw(B.FData); }
    size_t Size() const { return FData.size(); }
    const std::string& Str() const { return FData; }
    std::string& Str() { return FData; }
    // A memory stream holding the bytes, at 0.
    void Into(TMemoryStream& S) const {
        S.Clear();
        if (!FData.empty()) S.WriteBuffer(FData.data(), Integer(FData.size()));
        S.SetPosition(0);
    }

private:
    std::string FData;
};

// Equal byte strings, or where they first differ.
inline ::testing::AssertionResult SameBytes(const std::string& A, const std::string& B) {
    if (A == B) return ::testing::AssertionSuccess();
    size_t i = 0;
    while (i < A.size() && i < B.size() && A[i] == B[i]) ++i;
    auto hex = [](const std::string& S, size_t At) {
        std::string r;
        static const char* d = "0123456789ABCDEF";
        for (size_t k = At; k < S.size() && k < At + 12; ++k) {
            r += d[uint8_t(S[k]) >> 4];
            r += d[uint8_t(S[k]) & 15];
            r += ' ';
        }
        return r;
    };
    return ::testing::AssertionFailure() << "sizes " << A.size() << " and " << B.size() << ", first difference at "
                                         << i << ": " << hex(A, i) << "| " << hex(B, i);
}

inline std::string Contents(TMemoryStream& S) {
    return std::string(static_cast<const char*>(S.GetMemory()), size_t(S.GetSize()));
}

}  // namespace tarvex::test
