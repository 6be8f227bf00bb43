#pragma once

#include <type_traits>
#include <utility>

/// Gives a variable another value until the end of the scope.
template <typename T>
class ntScopedValue {
public:
    [[nodiscard]] ntScopedValue(T& variable, std::type_identity_t<T> value)
        : variable(variable), saved(std::exchange(variable, std::move(value)))
    {
    }
    ~ntScopedValue() { variable = std::move(saved); }
    ntScopedValue(const ntScopedValue&) = delete;
    ntScopedValue& operator=(const ntScopedValue&) = delete;

private:
    T& variable;
    T saved;
};

/// Runs an action at the end of the scope.
template <typename Action>
class ntScopeExit {
public:
    [[nodiscard]] explicit ntScopeExit(Action action) : action(std::move(action)) {}
    ~ntScopeExit() { action(); }
    ntScopeExit(const ntScopeExit&) = delete;
    ntScopeExit& operator=(const ntScopeExit&) = delete;

private:
    Action action;
};
