/*
 * Keeps one process-wide list of component classes that registration fills and lookup by name
 * searches in order.
 */
#include "ClassRegistry.h"

#include <memory>
#include <vector>

#include "../rtl/Strings.h"

namespace tarvex {

namespace {

// Entries are held by pointer, so the addresses GetClass returns stay valid while the vector
// grows.
std::vector<std::unique_ptr<TComponentClass>>& Classes() {
    static std::vector<std::unique_ptr<TComponentClass>> classes;
    return classes;
}

}  // namespace

void RegisterClass(const TComponentClass& AClass) {
    // An incomplete or repeated entry is ignored without an error.
    if (AClass.Name.empty() || !AClass.Create || GetClass(AClass.Name)) return;
    Classes().push_back(std::make_unique<TComponentClass>(AClass));
}

void RegisterClasses(std::initializer_list<TComponentClass> List) {
    for (const TComponentClass& c : List) RegisterClass(c);
}

const TComponentClass* GetClass(const WideString& Name) {
    for (const auto& c : Classes())
        if (SameText(c->Name, Name)) return c.get();
    return nullptr;
}

}  // namespace tarvex
