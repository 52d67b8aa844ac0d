/*
 * Fills both forms of an exception's message from whichever one is given.
 */
#include "Exceptions.h"

#include "Strings.h"

namespace tarvex {

Exception::Exception(WideString Msg) : FMessage(std::move(Msg)), FUtf8(WideToUtf8(FMessage)) {}

// A null pointer gives an empty message.
Exception::Exception(const char* Utf8Msg)
    : FMessage(Utf8ToWide(Utf8Msg ? Utf8Msg : "")), FUtf8(Utf8Msg ? Utf8Msg : "") {}

void Exception::SetMessage(const WideString& Value) {
    FMessage = Value;
    FUtf8 = WideToUtf8(Value);
}

}  // namespace tarvex
