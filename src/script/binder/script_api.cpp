/*
 * Puts C++ functions and constants into a Squirrel root table and, when there is a reference,
 * lists them there too. ScriptApi::Function passes each function to AddNative, which stores it
 * with a closure, and then to Record, which holds its signature against the mask. During a call,
 * Refuse deals with arguments that could not be read.
 */
#include "script/binder/script_api.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

/// The type of an argument that the function ignores, or takes as whatever it is.
ScriptTypeInfo InfoOfLetter(char letter)
{
    switch (letter) {
    case 'a': return {"array"};
    case 'b': return {"bool"};
    case 'c': return {"function"};
    case 'f': return {"float"};
    case 'i': return {"int"};
    case 'n': return {"number"};
    case 's': return {"string"};
    case 't': return {"table"};
    case 'u': return {"handle"};
    case 'x': return {"instance"};
    default: return {"any"};
    }
}

/// Pairs the mask's letters with the function's parameters. Numbers are named after what the mask lets through.
std::vector<ScriptTypeInfo> DescribeArguments(const char* mask, std::span<const ScriptTypeInfo* const> parameters)
{
    std::vector<ScriptTypeInfo> arguments;
    // The first letter stands for `this`. Each character after it counts as one argument, so masks
    // here cannot use Squirrel's `|` between alternatives.
    const char* letter = mask + 1;
    for (const ScriptTypeInfo* parameter : parameters) {
        if (!parameter)
            continue;
        assert(*letter && "the function has more parameters than its mask");
        assert((!parameter->letters || *letter == '.' || std::strchr(parameter->letters, *letter)) &&
               "a parameter cannot be read from what its mask lets through");
        // 'u' and 'x' say only handle or instance, so the parameter's own type is more exact. For
        // numbers the mask wins: an int parameter under 'n' is listed as number.
        const bool says_more = parameter->letters && (*letter == 'u' || *letter == 'x');
        arguments.push_back(says_more ? *parameter : InfoOfLetter(*letter));
        ++letter;
    }
    for (; *letter; ++letter)
        arguments.push_back(InfoOfLetter(*letter));
    return arguments;
}

/// Pops a value into the root table.
void StoreInRoot(SQVM* vm, const char* name)
{
    // The stack grows from [value] to [value, root, name, value]. The new slot takes the top two,
    // and the final pop removes the root table and the first value.
    sq_pushroottable(vm);
    sq_pushstring(vm, name, -1);
    sq_push(vm, -3);
    sq_newslot(vm, -3, SQFalse);
    sq_pop(vm, 2);
}

/// Names the running native, what it was given, and the place of the script's call.
void SayEndedCall(SQVM* vm, const char* given)
{
    constexpr SQInteger native_level = 0;
    SQStackInfos native = {};
    const bool named = SQ_SUCCEEDED(sq_stackinfos(vm, native_level, &native)) && native.funcname;
    const nString text = nString::Format("%s was given %s", named ? native.funcname : "unknown", given);
    const SQStackInfos caller = GetScriptCaller(vm);
    SayScriptFault("Call ended", caller.source, caller.line, text.c_str());
}

} // namespace

SQInteger binder::Refuse(const ScriptCall& call)
{
    // A null object does not get here, since Signature::Call answers it with the fallback. A bad
    // value raises a script error; a handle of the wrong kind ends the call, with a message only
    // if one was noted.
    if (call.fault != ScriptCall::Fault::WrongKind)
        return sq_throwerror(call.vm, call.error);
    if (call.error)
        SayEndedCall(call.vm, call.error);
    return EndScriptCall(call.vm);
}

void sq_register(SQVM* vm, SQFUNCTION function, const char* name, const char* mask, unsigned free_variables)
{
    sq_newclosure(vm, function, free_variables);
    sq_setparamscheck(vm, SQ_MATCHTYPEMASKSTRING, mask);
    sq_setnativeclosurename(vm, -1, name);
    StoreInRoot(vm, name);
}

void ScriptApi::Alias(const char* name, const char* existing)
{
    [[maybe_unused]] const bool exists = PushRootValue(vm, existing);
    assert(exists);
    StoreInRoot(vm, name);
    if (!reference)
        return;

    auto& functions = reference->functions;
    // `existing` must be in the reference already. Its entry is copied first because push_back may
    // move the vector's elements.
    ScriptReference::Function alias =
        *std::find_if(functions.begin(), functions.end(), [&](const auto& entry) { return entry.name == existing; });
    alias.area = area;
    alias.name = name;
    alias.alias_of = existing;
    functions.push_back(std::move(alias));
}

void ScriptApi::AddNative(const char* name, const char* mask, SQFUNCTION native, const void* state, std::size_t size)
{
    // The userdata stays on the stack for sq_register to take as the closure's one free variable,
    // which Bound::Native finds at index -1. Copying bytes is enough because Bind admits only
    // trivially copyable state.
    std::memcpy(sq_newuserdata(vm, size), state, size);
    sq_register(vm, native, name, mask, 1);
}

void ScriptApi::Record(const char* name, const char* mask, const char* summary,
                       std::span<const ScriptTypeInfo* const> parameters, const ScriptTypeInfo& result)
{
    // Done even without a reference, for the asserts that check the mask.
    std::vector<ScriptTypeInfo> arguments = DescribeArguments(mask, parameters);
    if (reference)
        reference->functions.push_back({area, name, mask, summary, std::move(arguments), result, {}});
}

void ScriptApi::AddConstant(const char* name, std::variant<int, SqSafePtrType> value, const char* meaning)
{
    if (const int* integer = std::get_if<int>(&value))
        sq_pushinteger(vm, *integer);
    else
        PushSafePtr(vm, nullptr, std::get<SqSafePtrType>(value));
    StoreInRoot(vm, name);
    if (reference)
        reference->constants.push_back({area, name, value, meaning});
}
