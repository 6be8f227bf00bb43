#pragma once

#include "script/binder/native.h"

#include <span>
#include <string>

/// Everything that was bound through a `ScriptApi`, in order: the source of the script reference.
struct ScriptReference {
    struct Function {
        const char* area;
        std::string name;
        const char* mask;
        const char* summary;
        std::vector<ScriptTypeInfo> parameters; ///< One for each letter of the mask after its first.
        ScriptTypeInfo result;
        std::string alias_of; ///< Empty unless this is another name for an earlier function.
    };

    struct Constant {
        const char* area;
        std::string name;
        std::variant<int, SqSafePtrType> value; ///< An integer, or the kind of a null safe pointer.
        const char* meaning;                    ///< What it stands for, where its name does not say; or empty.
    };

    std::vector<Function> functions;
    std::vector<Constant> constants;
};

/// What a native gives when one of its objects is null, in place of the neutral value. It may be of another type than
/// the usual result: `IfNull(nullptr)` and `IfNull(EndCall{})` too.
template <typename T>
struct IfNull {
    explicit IfNull(T value) : value(value) {}
    T value;
};

/// Registers a native in the root table, replacing any of that name. The mask fixes the number of arguments too. It
/// takes `free_variables` values from the stack.
void sq_register(SQVM* vm, SQFUNCTION function, const char* name, const char* mask, unsigned free_variables = 0);

/// Fills a machine's root table with natives and constants.
///
///     api.Function("ItemSetAlpha", ".uf", "Sets the item's opacity.", [](nMItem& item, float alpha) { ... });
///     api.Function("ItemGetName", ".u", "The item's name.", &nMItem::GetName, IfNull("Null"));
///
/// The mask is Squirrel's: it decides which script types get through. The function's own signature does the rest.
///
/// | parameter | is given |
/// |---|---|
/// | `T&` of a `ScriptHandle` class | the object. If it is null or deleted, the function is not called |
/// | `T*` of such a class | the object or null |
/// | `SqSafePtr` | a safe pointer of any kind |
/// | `bool`, integers, enumerations, `float`, `const char*`, `nString` | the value; integers keep their low 32 bits |
/// | `nVector`, `nColor`, `nMatrix3`, `nMatrix4`, `nRect<int>` | an instance's value; another class is an error |
/// | `ScriptValue`, `SquirrelObject` | any value, to read or to keep |
/// | `SQVM*` | the machine; it takes no argument |
///
/// A safe pointer of the wrong kind ends the script call. Trailing arguments that the function has no use for may be
/// left out of its signature.
///
/// The result may be any of those values, an `nMinMax`, a `ScriptTable`, a `std::vector` (an array), a
/// `std::unique_ptr` (an object that the script now owns), a `ScriptError`, `EndCall`, or an `optional` or `OneOf` of
/// these. For a null object it is the default-constructed value unless `IfNull` says otherwise.
class ScriptApi {
public:
    explicit ScriptApi(SQVM* vm, ScriptReference* reference = nullptr) : vm(vm), reference(reference) {}

    SQVM* GetVM() const { return vm; }

    /// The heading under which the reference lists what follows.
    void BeginArea(const char* title) { area = title; }

    /// `function` is a function, a method, or a lambda that captures nothing but plain values.
    template <typename F, typename Fallback = binder::Neutral>
    void Function(const char* name, const char* mask, const char* summary, F function,
                  IfNull<Fallback> if_null = IfNull(binder::Neutral()))
    {
        if constexpr (std::is_class_v<F> && std::is_empty_v<F>)
            Bind(name, mask, summary, +function, if_null.value);
        else
            Bind(name, mask, summary, function, if_null.value);
    }

    /// A further name for a function that is bound already.
    void Alias(const char* name, const char* existing);

    /// An integer or an enumerator, with what it stands for where its name does not say.
    template <typename T>
    void Constant(const char* name, T value, const char* meaning = "")
    {
        AddConstant(name, static_cast<int>(value), meaning);
    }

    /// A null safe pointer, such as `NullItem`.
    void NullConstant(const char* name, SqSafePtrType kind) { AddConstant(name, kind, ""); }

private:
    template <typename F, typename Fallback>
    void Bind(const char* name, const char* mask, const char* summary, F function, Fallback if_null)
    {
        using Bound = binder::Bound<F, Fallback>;
        using Signature = binder::SignatureOf<F>;
        static_assert(std::is_trivially_copyable_v<Bound> && alignof(Bound) <= alignof(void*));
        const Bound bound{function, if_null};
        AddNative(name, mask, Bound::Native, &bound, sizeof bound);
        Record(name, mask, summary, Signature::parameters, *Signature::result);
    }

    void AddNative(const char* name, const char* mask, SQFUNCTION native, const void* state, std::size_t size);
    void Record(const char* name, const char* mask, const char* summary,
                std::span<const ScriptTypeInfo* const> parameters, const ScriptTypeInfo& result);
    void AddConstant(const char* name, std::variant<int, SqSafePtrType> value, const char* meaning);

    SQVM* vm;
    ScriptReference* reference;
    const char* area = "";
};
