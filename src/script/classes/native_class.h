#pragma once

#include <squirrel.h>

#include <span>

/// A member of a script class, with what the machine checks before it calls the native.
struct SquirrelClassMember {
    const char* name;
    SQFUNCTION function;
    /// Counting the instance: exactly n arguments, or at least -n.
    int parameter_count;
    const char* mask;
};

/// A script class whose members are natives. The declaration's address is the class's type tag.
struct SquirrelClassDecl {
    const char* name;
    const char* base_name; ///< Null for none.
    std::span<const SquirrelClassMember> members;

    SQUserPointer Tag() const { return const_cast<SquirrelClassDecl*>(this); }
};

/// Defines the class in the root table; false when its base class is missing.
bool CreateClass(SQVM* vm, const SquirrelClassDecl& decl);

/// Pushes an instance of whatever class the root table now has under the declaration's name, made without its
/// constructor and given `data`, which `release` will free. False, with nothing pushed and `data` still the caller's,
/// unless that is the declared class or one derived from it.
bool CreateNativeClassInstance(SQVM* vm, const SquirrelClassDecl& decl, void* data, SQRELEASEHOOK release);

/// Pushes an instance of a class that scripts declare. A missing class or a failing constructor is a binding error:
/// false, with nothing pushed.
bool CreateClassInstance(SQVM* vm, const char* class_name, bool call_constructor);

/// Disables the master and logs the call stack; the running native goes on.
void ReportBindingError(SQVM* vm, const char* message);

/// Specialised, with the class's `name` and `decl`, for each type whose script instances own a copy of it.
template <typename T>
struct NativeClass;

template <typename T>
concept IsNativeClass = requires
{
    NativeClass<T>::decl;
};

template <IsNativeClass T>
SQInteger ReleaseNativeData(SQUserPointer data, SQInteger /*size*/)
{
    delete static_cast<T*>(data);
    return 0;
}

/// Whether the value is an instance of `T`'s class or of one derived from it. If so, `data` receives what it owns,
/// which is null when no constructor has run.
template <IsNativeClass T>
bool GetNativeData(SQVM* vm, SQInteger index, T*& data)
{
    SQUserPointer pointer = nullptr;
    if (SQ_FAILED(sq_getinstanceup(vm, index, &pointer, NativeClass<T>::decl.Tag())))
        return false;
    // The standard library's constructors, such as `blob`'s, put their own data into any instance they are called on.
    if (pointer && sq_getreleasehook(vm, index) != ReleaseNativeData<T>)
        return false;
    data = static_cast<T*>(pointer);
    return true;
}

/// Pushes an instance that owns a copy of `value`, or null when a script has taken the class away.
template <IsNativeClass T>
void PushNativeInstance(SQVM* vm, const T& value)
{
    T* data = new T(value);
    if (!CreateNativeClassInstance(vm, NativeClass<T>::decl, data, ReleaseNativeData<T>)) {
        delete data;
        sq_pushnull(vm);
    }
}
