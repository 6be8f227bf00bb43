#pragma once

// How each C++ type crosses into and out of scripts: the vocabulary of the binder and of script events.

#include "foundation/core/convert.h"
#include "foundation/core/nstring.h"
#include "script/classes/value_classes.h"
#include "script/safe_ptr.h"
#include "script/script_master.h"

#include <optional>
#include <variant>
#include <vector>

/// Script integers have 64 bits and the engine's 32: the low ones count, so 0xFFFFFFFF and -1 are the same.
/// A float is truncated and saturates; anything but a number or a bool reads 0.
inline std::int32_t ReadScriptInteger(SQVM* vm, SQInteger index)
{
    HSQOBJECT value;
    sq_getstackobj(vm, index, &value);
    if (sq_isinteger(value) || sq_isbool(value))
        return static_cast<std::int32_t>(value._unVal.nInteger);
    return sq_isfloat(value) ? ToInteger(value._unVal.fFloat) : 0;
}

/// Anything but a number reads 0.
inline float ReadScriptFloat(SQVM* vm, SQInteger index)
{
    SQFloat value = 0;
    sq_getfloat(vm, index, &value);
    return value;
}

/// The error for a value that is no instance of the class that a native wants.
inline constexpr const char* invalid_instance_error = "invalid instance type";

/// The reading of one native call's arguments.
struct ScriptCall {
    /// In rising order of precedence.
    enum class Fault { None, NullObject, BadValue, WrongKind };

    void Note(Fault kind, const char* message = nullptr)
    {
        if (kind > fault) {
            fault = kind;
            error = message;
        }
    }

    SQVM* vm;
    SQInteger next_index;
    /// The error for an instance whose constructor has not run.
    const char* missing_data_error = invalid_instance_error;
    Fault fault = Fault::None;
    /// Of a `BadValue`; for a `WrongKind`, what the native was given where that is said as the call ends, or null.
    const char* error = nullptr;
};

/// What the reference and the mask check know of a type.
struct ScriptTypeInfo {
    const char* name;                              ///< Null for a safe pointer, which is named after its kind.
    const char* letters = nullptr;                 ///< The mask letters that it can be read from; null for all.
    SqSafePtrType kind = SqSafePtrType::Undefined; ///< Of a safe pointer.
};

/// Specialised for each type that crosses, with `info`, `T Read(ScriptCall&, SQInteger index)` and
/// `SQInteger Push(SQVM*, T)`, as far as they apply. `Push` gives 1, or `SQ_ERROR` when the value ends the call.
template <typename T>
struct ScriptType;

template <typename T>
SQInteger PushValue(SQVM* vm, T&& value)
{
    return ScriptType<std::decay_t<T>>::Push(vm, std::forward<T>(value));
}

/// Specialised, by deriving from `HandleKind`, for each class that travels as a safe pointer.
template <typename T>
struct ScriptHandle;

/// `Family` is the base whose `nWeakTarget` a class travels as, where it has several.
template <SqSafePtrType Kind, typename Family = void>
struct HandleKind {
    static constexpr SqSafePtrType kind = Kind;
    template <typename T>
    using Base = std::conditional_t<std::is_void_v<Family>, T, Family>;

    /// Disposes of an object that a script owned. A class whose events may be running hides this with its own.
    template <typename T>
    static void Release(std::unique_ptr<T> /*object*/)
    {
    }
};

template <typename T>
concept IsScriptHandle = requires
{
    ScriptHandle<T>::kind;
};

/// A result that raises a script error.
struct ScriptError {
    const char* message;
};

/// A result that ends the script call quietly; see `EndScriptCall`.
struct EndCall {};

/// A result that is one of several types, such as `OneOf<nMLight*, EndCall>`.
template <typename... Types>
using OneOf = std::variant<Types...>;

/// A value on the stack, read on demand: the parameter type for tables, arrays, closures and mixed types.
/// It is valid until the native returns.
struct ScriptValue {
    SQObjectType Type() const { return sq_gettype(vm, index); }

    /// The value as a `T`, or a neutral one (0, false, null) when it is something else.
    template <typename T>
    T As() const
    {
        ScriptCall call{vm, index};
        return ScriptType<T>::Read(call, index);
    }

    /// Calls `visit(ScriptValue key, ScriptValue value)` for each element of a table or an array.
    template <typename Visitor>
    void ForEach(Visitor visit) const
    {
        const nScriptStackScope stack(vm);
        sq_pushnull(vm);
        const SQInteger iterator = sq_gettop(vm);
        for (; SQ_SUCCEEDED(sq_next(vm, index)); sq_settop(vm, iterator))
            visit(ScriptValue{vm, iterator + 1}, ScriptValue{vm, iterator + 2});
    }

    SQVM* vm = nullptr;
    SQInteger index = 0; ///< From the bottom of the call's stack, so that pushing does not move it.
};

/// A new table, to be filled and returned or passed to an event.
class ScriptTable {
public:
    explicit ScriptTable(SQVM* vm) : vm(vm)
    {
        sq_newtable(vm);
        table.AttachToStackObject(vm, -1);
        sq_poptop(vm);
    }

    template <typename T>
    ScriptTable& Set(const char* key, T&& value)
    {
        const nScriptStackScope stack(vm);
        table.Push(vm);
        sq_pushstring(vm, key, -1);
        PushValue(vm, std::forward<T>(value));
        sq_newslot(vm, -3, SQFalse);
        return *this;
    }

    operator const SquirrelObject&() const { return table; }

private:
    SQVM* vm;
    SquirrelObject table;
};

template <>
struct ScriptType<void> {
    static constexpr ScriptTypeInfo info{""};
};

template <>
struct ScriptType<std::nullptr_t> {
    static constexpr ScriptTypeInfo info{"null"};
    static SQInteger Push(SQVM* vm, std::nullptr_t) { return sq_pushnull(vm), 1; }
};

template <>
struct ScriptType<bool> {
    static constexpr ScriptTypeInfo info{"bool", "b"};
    static bool Read(ScriptCall& call, SQInteger index) { return ReadScriptInteger(call.vm, index) != 0; }
    static SQInteger Push(SQVM* vm, bool value) { return sq_pushbool(vm, value), 1; }
};

/// Integers and enumerations go out sign-extended from 32 bits, unsigned ones too.
template <typename T>
requires std::is_integral_v<T> || std::is_enum_v<T>
struct ScriptType<T> {
    static constexpr ScriptTypeInfo info{"int", "infb"};
    static T Read(ScriptCall& call, SQInteger index) { return static_cast<T>(ReadScriptInteger(call.vm, index)); }
    static SQInteger Push(SQVM* vm, T value) { return sq_pushinteger(vm, static_cast<std::int32_t>(value)), 1; }
};

template <>
struct ScriptType<float> {
    static constexpr ScriptTypeInfo info{"float", "fni"};
    static float Read(ScriptCall& call, SQInteger index) { return ReadScriptFloat(call.vm, index); }
    static SQInteger Push(SQVM* vm, float value) { return sq_pushfloat(vm, value), 1; }
};

/// A null text goes out as "".
template <>
struct ScriptType<const char*> {
    static constexpr ScriptTypeInfo info{"string", "s"};

    static const char* Read(ScriptCall& call, SQInteger index)
    {
        const SQChar* text = nullptr;
        sq_getstring(call.vm, index, &text);
        return text;
    }

    static SQInteger Push(SQVM* vm, const char* text) { return sq_pushstring(vm, text ? text : "", -1), 1; }
};

template <>
struct ScriptType<nString> : ScriptType<const char*> {
    static SQInteger Push(SQVM* vm, const nString& text) { return ScriptType<const char*>::Push(vm, text.c_str()); }
};

template <IsNativeClass T>
struct ScriptType<T> {
    static constexpr ScriptTypeInfo info{NativeClass<T>::name, "x"};

    /// What the instance owns; null, with a fault noted, for any other value.
    static T* Find(ScriptCall& call, SQInteger index)
    {
        T* data = nullptr;
        if (!GetNativeData(call.vm, index, data))
            call.Note(ScriptCall::Fault::BadValue, invalid_instance_error);
        else if (!data)
            call.Note(ScriptCall::Fault::BadValue, call.missing_data_error);
        return data;
    }

    static T Read(ScriptCall& call, SQInteger index)
    {
        const T* data = Find(call, index);
        return data ? *data : T();
    }

    static SQInteger Push(SQVM* vm, const T& value) { return PushNativeInstance(vm, value), 1; }
};

template <>
struct ScriptType<nColor> : ScriptType<nVector> {
    static nColor Read(ScriptCall& call, SQInteger index) { return nColor(ScriptType<nVector>::Read(call, index)); }
    static SQInteger Push(SQVM* vm, const nColor& color) { return PushColor(vm, color), 1; }
};

template <>
struct ScriptType<nRect<int>> {
    static constexpr ScriptTypeInfo info{"Rect", "x"};
    static nRect<int> Read(ScriptCall& call, SQInteger index) { return GetRect(call.vm, index); }
    static SQInteger Push(SQVM* vm, const nRect<int>& rect) { return PushRect(vm, rect), 1; }
};

template <>
struct ScriptType<nMinMax> {
    static constexpr ScriptTypeInfo info{"MinMax"};
    static SQInteger Push(SQVM* vm, const nMinMax& box) { return PushMinMax(vm, box), 1; }
};

/// A safe pointer of whichever kind.
template <>
struct ScriptType<SqSafePtr> {
    static constexpr ScriptTypeInfo info{"handle", "u"};

    static SqSafePtr Read(ScriptCall& call, SQInteger index)
    {
        SqSafePtr pointer{nullptr, GetSafePtrType(call.vm, index)};
        GetSafePtr(call.vm, index, &pointer.object, SqSafePtrType::Undefined);
        return pointer;
    }

    static SQInteger Push(SQVM* vm, SqSafePtr pointer) { return PushSafePtr(vm, pointer.object, pointer.kind), 1; }
};

template <IsScriptHandle T>
struct ScriptType<T*> {
    using Base = typename ScriptHandle<T>::template Base<T>;
    static constexpr ScriptTypeInfo info{nullptr, "u", ScriptHandle<T>::kind};

    static T* Cast(nWeakTarget* object) { return static_cast<T*>(static_cast<Base*>(object)); }

    static T* Read(ScriptCall& call, SQInteger index)
    {
        nWeakTarget* object = nullptr;
        if (!GetSafePtr(call.vm, index, &object, info.kind))
            call.Note(ScriptCall::Fault::WrongKind);
        return Cast(object);
    }

    static SQInteger Push(SQVM* vm, Base* object) { return PushSafePtr(vm, object, info.kind), 1; }
};

template <IsScriptHandle T>
struct ScriptType<const T*> : ScriptType<T*> {
};

/// Hands the object over to the script.
template <IsScriptHandle T>
struct ScriptType<std::unique_ptr<T>> {
    static constexpr ScriptTypeInfo info = ScriptType<T*>::info;

    static SQInteger Push(SQVM* vm, std::unique_ptr<T> object)
    {
        typename ScriptType<T*>::Base* base = object.release();
        PushSafePtr(vm, base, info.kind, [](nWeakTarget* released) {
            ScriptHandle<T>::Release(std::unique_ptr<T>(ScriptType<T*>::Cast(released)));
        });
        return 1;
    }
};

template <>
struct ScriptType<ScriptValue> {
    static constexpr ScriptTypeInfo info{"any"};
    static ScriptValue Read(ScriptCall& call, SQInteger index) { return {call.vm, index}; }
    static SQInteger Push(SQVM* vm, ScriptValue value) { return sq_push(vm, value.index), 1; }
};

template <>
struct ScriptType<SquirrelObject> {
    static constexpr ScriptTypeInfo info{"any"};
    static SquirrelObject Read(ScriptCall& call, SQInteger index) { return {call.vm, index}; }
    static SQInteger Push(SQVM* vm, const SquirrelObject& object) { return object.Push(vm), 1; }
};

template <>
struct ScriptType<ScriptTable> : ScriptType<SquirrelObject> {
    static constexpr ScriptTypeInfo info{"table"};
};

template <typename T>
struct ScriptType<std::vector<T>> {
    static constexpr ScriptTypeInfo info{"array"};

    static SQInteger Push(SQVM* vm, const std::vector<T>& elements)
    {
        sq_newarray(vm, 0);
        for (const T& element : elements) {
            PushValue(vm, element);
            sq_arrayappend(vm, -2);
        }
        return 1;
    }
};

template <>
struct ScriptType<ScriptError> {
    static constexpr ScriptTypeInfo info{""};
    static SQInteger Push(SQVM* vm, ScriptError error) { return sq_throwerror(vm, error.message); }
};

template <>
struct ScriptType<EndCall> {
    static constexpr ScriptTypeInfo info{""};
    static SQInteger Push(SQVM* vm, EndCall) { return EndScriptCall(vm); }
};

/// No value goes out as null.
template <typename T>
struct ScriptType<std::optional<T>> {
    static constexpr ScriptTypeInfo info = ScriptType<T>::info;

    static SQInteger Push(SQVM* vm, std::optional<T> value)
    {
        return value ? PushValue(vm, std::move(*value)) : PushValue(vm, nullptr);
    }
};

/// The reference names the first of the types.
template <typename First, typename... Others>
struct ScriptType<OneOf<First, Others...>> {
    static constexpr ScriptTypeInfo info = ScriptType<First>::info;

    static SQInteger Push(SQVM* vm, OneOf<First, Others...> value)
    {
        return std::visit([vm](auto& held) { return PushValue(vm, std::move(held)); }, value);
    }
};
