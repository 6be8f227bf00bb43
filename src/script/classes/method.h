#pragma once

// What the members of the value classes are written with.

#include "script/binder/native.h"

/// The stack index of a member's instance; its arguments follow.
inline constexpr SQInteger self_index = 1;

/// The error when the instance that a member works on has not been constructed.
inline constexpr const char* internal_failure_error = "internal failure";

/// The native for a lambda whose first parameter is the instance. Parameters and result are as for `ScriptApi`.
template <typename Lambda>
constexpr SQFUNCTION Method(Lambda)
{
    return [](SQVM* vm) {
        ScriptCall call{vm, self_index, internal_failure_error};
        return binder::SignatureOf<Lambda>::Call(call, Lambda(), binder::Neutral());
    };
}

/// The remaining arguments, for members that have several forms.
struct ScriptArguments {
    SQInteger Count() const { return sq_gettop(call->vm) - first + 1; }
    SQObjectType Type(int i) const { return sq_gettype(call->vm, first + i); }

    /// An argument of the wrong class reads as a neutral value, and makes `Result` an error.
    template <typename T>
    T Get(int i) const
    {
        return ScriptType<T>::Read(*call, first + i);
    }

    /// The number at `i`, or `otherwise` when the arguments end before it.
    float Number(int i, float otherwise = 0) const { return i < Count() ? Get<float>(i) : otherwise; }
    /// The only argument when it is a string, or else `otherwise`.
    const char* LoneString(const char* otherwise) const
    {
        return Count() == 1 && Type(0) == OT_STRING ? Get<const char*>(0) : otherwise;
    }

    /// Whether the argument is an instance of `T`'s class.
    template <typename T>
    bool Is(int i) const
    {
        T* data = nullptr;
        return Type(i) == OT_INSTANCE && GetNativeData(call->vm, first + i, data);
    }

    /// `value`, unless an argument could not be read.
    template <typename T>
    OneOf<T, ScriptError> Result(const T& value) const
    {
        if (call->error)
            return ScriptError{call->error};
        return value;
    }

    ScriptCall* call;
    SQInteger first;
};

template <>
struct ScriptType<ScriptArguments> {
    static constexpr ScriptTypeInfo info{"..."};
    static ScriptArguments Read(ScriptCall& call, SQInteger index) { return {&call, index}; }
};

/// The result of `_get` or `_set` for a key that the class does not have: the machine then looks elsewhere.
struct NoSuchMember {};

template <>
struct ScriptType<NoSuchMember> {
    static constexpr ScriptTypeInfo info{""};

    static SQInteger Push(SQVM* vm, NoSuchMember)
    {
        // A bare SQ_ERROR would raise the machine's last error again, however stale.
        sq_pushnull(vm);
        return sq_throwobject(vm);
    }
};

/// The native for a constructor: `make` turns the arguments into what the new instance will own.
template <typename T, OneOf<T, ScriptError> (*make)(ScriptArguments)>
SQInteger Construct(SQVM* vm)
{
    T* data = nullptr;
    if (!GetNativeData(vm, self_index, data))
        return sq_throwerror(vm, invalid_instance_error);
    ScriptCall call{vm, self_index};
    const OneOf<T, ScriptError> made = make({&call, self_index + 1});
    if (const ScriptError* error = std::get_if<ScriptError>(&made))
        return PushValue(vm, *error);

    // A script may call a constructor again.
    delete data;
    sq_setinstanceup(vm, self_index, new T(std::get<T>(made)));
    sq_setreleasehook(vm, self_index, ReleaseNativeData<T>);
    return 0;
}
