// Converters between a file's bytes and what a rich edit streams: the plain one passes the
// bytes through unchanged; other formats derive from it.
#pragma once

#include "../rtl/Streams.h"

namespace tarvex {

class TConversion : public TObject {
public:
    virtual Integer ConvertReadStream(TStream* Stream, char* Buffer, Integer BufSize) {
        return Stream->Read(Buffer, BufSize);
    }
    virtual Integer ConvertWriteStream(TStream* Stream, const char* Buffer, Integer BufSize) {
        return Stream->Write(Buffer, BufSize);
    }
};

// A class to make converters of (the plain one by default).
using TConversionClass = TConversion* (*)();
inline TConversion* NewConversion() { return new TConversion(); }

}  // namespace tarvex
