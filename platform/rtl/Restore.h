// Small scope guards: a variable set for a scope and put back, a flag raised for a scope and
// lowered, a step run on the way out; all of them on every way out, exceptions included.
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

// Raises Flag for the scope and lowers it at the end, whatever it was before.
class TFlagScope {
public:
    explicit TFlagScope(bool& Flag) : FFlag(Flag) { FFlag = true; }
    ~TFlagScope() { FFlag = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& FFlag;
};

template <class F>
class TOnExit {
public:
    explicit TOnExit(F Fn) : FFn(std::move(Fn)) {}
    ~TOnExit() { FFn(); }
    TOnExit(const TOnExit&) = delete;
    TOnExit& operator=(const TOnExit&) = delete;

private:
    F FFn;
};

}  // namespace tarvex
