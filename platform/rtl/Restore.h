// Small scope guards: a variable set for a scope and put back, a flag raised for a scope and
// lowered, a step run on the way out; all of them on every way out, exceptions included.
#pragma once

#include <exception>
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

// TOnExit for a step that may raise (an EndUpdate that fires change events, a data event that
// reaches the controls): on a normal way out its error reaches the caller; when the scope is
// left by an exception, an error of the step is dropped so that the first one goes on.
template <class F>
class TOnExitMayRaise {
public:
    explicit TOnExitMayRaise(F Fn) : FFn(std::move(Fn)), FUncaught(std::uncaught_exceptions()) {}
    ~TOnExitMayRaise() noexcept(false) {
        if (std::uncaught_exceptions() == FUncaught) {
            FFn();
            return;
        }
        try {
            FFn();
        } catch (...) {
        }
    }
    TOnExitMayRaise(const TOnExitMayRaise&) = delete;
    TOnExitMayRaise& operator=(const TOnExitMayRaise&) = delete;

private:
    F FFn;
    int FUncaught;
};

}  // namespace tarvex
