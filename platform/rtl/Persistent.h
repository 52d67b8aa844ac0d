// The root of objects that can be copied into one another with Assign.
#pragma once

#include <typeinfo>

#include "Types.h"

namespace tarvex {

class TPersistent : public TObject {
public:
    // Asks Source to copy itself into this object (Source->AssignTo(this)); raises
    // EConvertError when neither side knows the other.
    virtual void Assign(TPersistent* Source);

protected:
    virtual void AssignTo(TPersistent* Dest);
    [[noreturn]] void AssignError(TPersistent* Source);
};

// The class name of an object without its namespace ("TStringList"), "nil" for nullptr.
WideString ClassNameOf(const TObject* Object);
// The same for a class known by its type.
WideString ClassNameOf(const std::type_info& Type);

}  // namespace tarvex
