// Component classes known by name, so that a form stream can make again the components it
// names: a class is registered once, by the name its objects answer to (ClassNameOf).
#pragma once

#include <functional>
#include <initializer_list>
#include <typeinfo>

#include "../rtl/Persistent.h"
#include "Component.h"

namespace tarvex {

// What a class reference gives: the class's name, whether an object is of the class (or of
// one derived from it), and how a component of the class is made for an owner.
struct TComponentClass {
    WideString Name;
    std::function<bool(const TObject*)> IsInstance;
    std::function<TComponent*(TComponent* AOwner)> Create;
};

template <class T>
TComponentClass ComponentClass() {
    return {ClassNameOf(typeid(T)), [](const TObject* O) { return dynamic_cast<const T*>(O) != nullptr; },
            [](TComponent* AOwner) -> TComponent* { return new T(AOwner); }};
}

// A name registered already keeps its first class.
void RegisterClass(const TComponentClass& AClass);
void RegisterClasses(std::initializer_list<TComponentClass> Classes);
// The class registered under Name (compared ignoring ASCII case); nil when there is none.
const TComponentClass* GetClass(const WideString& Name);

}  // namespace tarvex
