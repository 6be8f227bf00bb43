#pragma once

// Turns a C++ function into a Squirrel native. `ScriptApi` says what its parameters and its result may be.

#include "script/binder/script_type.h"

#include <array>
#include <functional>
#include <tuple>

namespace binder {

/// Reads the argument for a parameter declared as `P`, and holds it during the call.
template <typename P>
struct Argument {
    using Type = std::decay_t<P>;
    static constexpr const ScriptTypeInfo* info = &ScriptType<Type>::info;

    explicit Argument(ScriptCall& call) : value(ScriptType<Type>::Read(call, call.next_index++)) {}
    Type&& Get() { return std::move(value); }

    Type value;
};

template <typename T>
requires IsScriptHandle<std::remove_const_t<T>>
struct Argument<T&> {
    using Pointer = std::remove_const_t<T>*;
    static constexpr const ScriptTypeInfo* info = &ScriptType<Pointer>::info;

    explicit Argument(ScriptCall& call) : object(ScriptType<Pointer>::Read(call, call.next_index++))
    {
        if (!object)
            call.Note(ScriptCall::Fault::NullObject);
    }
    T& Get() { return *object; }

    T* object;
};

template <typename T>
requires IsNativeClass<std::remove_const_t<T>>
struct Argument<T&> {
    using Type = ScriptType<std::remove_const_t<T>>;
    static constexpr const ScriptTypeInfo* info = &Type::info;

    explicit Argument(ScriptCall& call) : data(Type::Find(call, call.next_index++)) {}
    T& Get() { return *data; }

    T* data;
};

template <>
struct Argument<SQVM*> {
    static constexpr const ScriptTypeInfo* info = nullptr;

    explicit Argument(ScriptCall& call) : vm(call.vm) {}
    SQVM* Get() { return vm; }

    SQVM* vm;
};

/// Stands for the result's own neutral value.
struct Neutral {};

/// Ends a call whose arguments had a fault other than a null object.
SQInteger Refuse(const ScriptCall& call);

template <typename Result, typename... Parameters>
struct Signature {
    static constexpr std::array<const ScriptTypeInfo*, sizeof...(Parameters)> parameters{Argument<Parameters>::info...};
    static constexpr const ScriptTypeInfo* result = &ScriptType<std::decay_t<Result>>::info;

    template <typename Function, typename Fallback>
    static SQInteger Call(ScriptCall& call, const Function& function, const Fallback& if_null)
    {
        // Braces read from left to right. The arguments stay on the stack, which keeps temporaries alive.
        std::tuple<Argument<Parameters>...> arguments{Argument<Parameters>(call)...};
        if (call.fault != ScriptCall::Fault::None)
            return call.fault == ScriptCall::Fault::NullObject ? PushFallback(call.vm, if_null) : Refuse(call);

        const auto run = [&](auto&... argument) -> Result { return std::invoke(function, argument.Get()...); };
        if constexpr (std::is_void_v<Result>)
            return std::apply(run, arguments), 0;
        else
            return PushValue(call.vm, std::apply(run, arguments));
    }

    template <typename Fallback>
    static SQInteger PushFallback(SQVM* vm, const Fallback& value)
    {
        if constexpr (!std::is_same_v<Fallback, Neutral>)
            return PushValue(vm, value);
        else if constexpr (std::is_default_constructible_v<std::decay_t<Result>>)
            return PushValue(vm, std::decay_t<Result>());
        else
            return 0;
    }
};

// Declared only, to find the signature of a function, a method (whose object comes first) or a lambda.
template <typename R, typename... P>
Signature<R, P...> Describe(R (*)(P...));
template <typename R, typename C, typename... P>
Signature<R, C&, P...> Describe(R (C::*)(P...));
template <typename R, typename C, typename... P>
Signature<R, const C&, P...> Describe(R (C::*)(P...) const);
template <typename R, typename C, typename... P>
Signature<R, P...> DescribeCallOperator(R (C::*)(P...) const);
template <typename Lambda>
auto Describe(Lambda) -> decltype(DescribeCallOperator(&Lambda::operator()));

template <typename Function>
using SignatureOf = decltype(Describe(std::declval<Function>()));

/// A root function. It lives in its native's free variable, so that functions of one type share the native's code.
template <typename Function, typename Fallback>
struct Bound {
    /// On the stack of a call, `this` comes first, then the arguments.
    static constexpr SQInteger first_argument_index = 2;

    static SQInteger Native(SQVM* vm)
    {
        SQUserPointer data = nullptr;
        sq_getuserdata(vm, -1, &data, nullptr);
        const Bound& bound = *static_cast<const Bound*>(data);
        ScriptCall call{vm, first_argument_index};
        return SignatureOf<Function>::Call(call, bound.function, bound.if_null);
    }

    Function function;
    Fallback if_null;
};

} // namespace binder
