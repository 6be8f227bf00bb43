#pragma once

// What the files of the user-interface area share.

#include "bindings/handles.h"
#include "ui/window.h"

/// `RegisterUIBinding` calls these.
void RegisterWindowBinding(ScriptApi& api);
void RegisterWidgetBinding(ScriptApi& api);

struct NameAndMask {
    const char* name;
    const char* mask;
};

/// Binds one function as "UI...", which takes numbers of either type, and as "WindowSystem...", which is strict.
template <typename F>
void BindTwins(ScriptApi& api, NameAndMask lenient, NameAndMask strict, const char* summary, F function)
{
    api.Function(lenient.name, lenient.mask, summary, function);
    api.Function(strict.name, strict.mask, summary, function);
}

/// Windows and plain sprites travel as one kind. To a native that asks for a window, a plain sprite is null.
template <>
struct ScriptHandle<nWindow> : ScriptHandle<nSprite2D> {
};

template <>
struct ScriptType<nWindow*> : ScriptType<nSprite2D*> {
    static nWindow* Read(ScriptCall& call, SQInteger index)
    {
        nSprite2D* sprite = ScriptType<nSprite2D*>::Read(call, index);
        return sprite ? sprite->AsWindow() : nullptr;
    }
};

/// A widget of whichever kind, which goes back to the script as that kind. A native never sees a null one: that ends
/// the script call like a wrong kind.
struct AnyWidget {
    nWidget* operator->() const { return widget; }

    nWidget* widget = nullptr;
    SqSafePtrType kind = SqSafePtrType::Widget;
};

template <>
struct ScriptType<AnyWidget> {
    static constexpr ScriptTypeInfo info{"any widget", "u"};

    static AnyWidget Read(ScriptCall& call, SQInteger index);
    static SQInteger Push(SQVM* vm, AnyWidget any) { return PushValue(vm, SqSafePtr{any.widget, any.kind}); }
};
