// Clean-up that runs when a scope is left. It must not raise a failure.
#pragma once

#include <exception>
#include <utility>

namespace kv {

// const OnExit restore([&] { ... });
template <class Action>
class [[nodiscard]] OnExit {
public:
    explicit OnExit(Action action) : action(std::move(action)) {}
    OnExit(const OnExit&) = delete;
    ~OnExit() { action(); }

private:
    Action action;
};

// Like OnExit, but only when a failure leaves the scope.
template <class Action>
class [[nodiscard]] OnFailure {
public:
    explicit OnFailure(Action action) : action(std::move(action)) {}
    OnFailure(const OnFailure&) = delete;
    ~OnFailure() {
        if (std::uncaught_exceptions() > inFlight) action();
    }

private:
    Action action;
    int inFlight = std::uncaught_exceptions();
};

// Gives a variable a value for the length of a scope.
template <class T>
class [[nodiscard]] ScopedValue {
public:
    template <class Value>
    ScopedValue(T& variable, Value&& value)
        : variable(variable), saved(std::exchange(variable, std::forward<Value>(value))) {}
    ScopedValue(const ScopedValue&) = delete;
    ~ScopedValue() { variable = std::move(saved); }

private:
    T& variable;
    T saved;
};

// Counts the scope in a counter of nested scopes.
class [[nodiscard]] ScopedCount {
public:
    explicit ScopedCount(int& counter) : counter(counter) { ++counter; }
    ScopedCount(const ScopedCount&) = delete;
    ~ScopedCount() { --counter; }

private:
    int& counter;
};

}  // namespace kv
