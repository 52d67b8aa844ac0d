// A variable set for a scope and put back on every way out of it, exceptions included.
#pragma once

#include <utility>

namespace tarvex {

template <class T>
class TRestore {
public:
    TRestore(T& Var, T Value) : FVar(Var), FOld(std::move(Var)) { FVar = std::move(Value); }
    ~TRestore() { FVar = std::move(FOld); }
    TRestore(const TRestore&) = delete;
    TRestore& operator=(const TRestore&) = delete;

private:
    T& FVar;
    T FOld;
};

}  // namespace tarvex
