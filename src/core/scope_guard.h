#pragma once

#include <exception>
#include <utility>

// Runs a step when the scope is left, whichever way.
template <class F>
class ScopeExit {
public:
    explicit ScopeExit(F f) : f_(std::move(f)) {}
    ~ScopeExit() { f_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F f_;
};

// Runs a step only when the scope is left by an error: a flow that an error
// ends still gives back what it took (a disabled button, a saved index).
template <class F>
class OnError {
public:
    explicit OnError(F f) : f_(std::move(f)), exceptions_(std::uncaught_exceptions()) {}
    ~OnError()
    {
        if (std::uncaught_exceptions() > exceptions_)
            f_();
    }
    OnError(const OnError&) = delete;
    OnError& operator=(const OnError&) = delete;

private:
    F f_;
    int exceptions_;
};
