/*
 * Copies objects by double dispatch: Assign passes the work to the source's AssignTo, whose base
 * version raises EConvertError through the target, so a copy succeeds only where a class overrides
 * one of the two. The class names in the message come from the demangled run-time type.
 */
#include "Persistent.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "Exceptions.h"
#include "Format.h"
#include "RtlConsts.h"
#include "Strings.h"

namespace tarvex {

WideString ClassNameOf(const TObject* Object) {
    if (Object == nullptr) return u"nil";
    return ClassNameOf(typeid(*Object));
}

WideString ClassNameOf(const std::type_info& Type) {
    const char* raw = Type.name();
    int status = 0;
    // __cxa_demangle returns malloc memory, hence std::free; if it fails, the raw name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(raw, nullptr, nullptr, &status),
                                                std::free);
    std::string s = status == 0 && name ? name.get() : raw;
    // "tarvex::TStringList" becomes "TStringList".
    size_t colon = s.rfind("::");
    if (colon != std::string::npos) s.erase(0, colon + 2);
    return Utf8ToWide(s);
}

void TPersistent::Assign(TPersistent* Source) {
    if (Source != nullptr) {
        Source->AssignTo(this);
    } else {
        AssignError(nullptr);
    }
}

void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* Source) {
    throw EConvertError(Format(SAssignError(), {ClassNameOf(Source), ClassNameOf(this)}));
}

}  // namespace tarvex
