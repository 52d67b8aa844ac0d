// The exception classes of the run-time library. Every error that Tarvex raises derives
// from Exception and carries its message as UTF-16 text.
#pragma once

#include <exception>
#include <string>

#include "Types.h"

namespace tarvex {

// Carries one error message in two encodings: UTF-16 for the library's own callers and UTF-8 for
// code that knows only std::exception. Both are filled on construction and replaced together by
// SetMessage, so what() needs no conversion, which could throw inside a noexcept function. The
// classes generated below add no state and differ only in type, which is what handlers select on.
class Exception : public std::exception {
public:
    explicit Exception(WideString Msg);
    explicit Exception(const char* Utf8Msg);
    const WideString& GetMessage() const { return FMessage; }
    void SetMessage(const WideString& Value);
    // The pointer belongs to this object and is good only until SetMessage is called or the
    // exception is destroyed.
    const char* what() const noexcept override { return FUtf8.c_str(); }

private:
    // Must stay declared before FUtf8: the wide-text constructor fills FUtf8 by converting this
    // member, and members are initialized in declaration order.
    WideString FMessage;
    std::string FUtf8;  // for what(): kept in step with FMessage
};

// Inheriting the constructors lets each class be built from wide or UTF-8 text.
#define TARVEX_EXCEPTION(Name, Base)              \
    class Name : public Base {                    \
    public:                                       \
        using Base::Base;                         \
    };

// A base must be listed before the classes derived from it.
TARVEX_EXCEPTION(EAbort, Exception)
TARVEX_EXCEPTION(EListError, Exception)
TARVEX_EXCEPTION(EStringListError, Exception)
TARVEX_EXCEPTION(EConvertError, Exception)
TARVEX_EXCEPTION(EVariantError, Exception)
TARVEX_EXCEPTION(EStreamError, Exception)
TARVEX_EXCEPTION(EReadError, EStreamError)
TARVEX_EXCEPTION(EWriteError, EStreamError)
TARVEX_EXCEPTION(EFCreateError, EStreamError)
TARVEX_EXCEPTION(EFOpenError, EStreamError)
TARVEX_EXCEPTION(EInOutError, Exception)
TARVEX_EXCEPTION(EZlibError, Exception)
TARVEX_EXCEPTION(ECompressionError, EZlibError)
TARVEX_EXCEPTION(EDecompressionError, EZlibError)
TARVEX_EXCEPTION(EOutOfMemory, Exception)
TARVEX_EXCEPTION(EIntError, Exception)
TARVEX_EXCEPTION(EDivByZero, EIntError)
TARVEX_EXCEPTION(ERangeError, EIntError)
TARVEX_EXCEPTION(EIntOverflow, EIntError)
TARVEX_EXCEPTION(EMathError, Exception)
TARVEX_EXCEPTION(EInvalidOp, EMathError)
TARVEX_EXCEPTION(EZeroDivide, EMathError)
TARVEX_EXCEPTION(EOverflow, EMathError)
TARVEX_EXCEPTION(EUnderflow, EMathError)
TARVEX_EXCEPTION(EInvalidOperation, Exception)
TARVEX_EXCEPTION(EInvalidPointer, Exception)
TARVEX_EXCEPTION(EInvalidCast, Exception)
TARVEX_EXCEPTION(EAssertionFailed, Exception)
TARVEX_EXCEPTION(EOutOfResources, Exception)
TARVEX_EXCEPTION(EInvalidGraphic, Exception)
TARVEX_EXCEPTION(EResNotFound, Exception)
TARVEX_EXCEPTION(EInvalidGraphicOperation, Exception)
TARVEX_EXCEPTION(EPrinter, Exception)
TARVEX_EXCEPTION(EOleError, Exception)
TARVEX_EXCEPTION(EDatabaseError, Exception)
TARVEX_EXCEPTION(EIniFileException, Exception)
TARVEX_EXCEPTION(ERegistryException, Exception)
TARVEX_EXCEPTION(EComponentError, Exception)

#undef TARVEX_EXCEPTION

}  // namespace tarvex
