#pragma once

#include "foundation/math/color.h"
#include "foundation/math/matrix4.h"
#include "foundation/math/rect.h"
#include "script/classes/native_class.h"

struct nMinMax;

template <>
struct NativeClass<nVector> {
    static constexpr const char* name = "Vector";
    static const SquirrelClassDecl decl;
};

template <>
struct NativeClass<nMatrix3> {
    static constexpr const char* name = "Matrix3";
    static const SquirrelClassDecl decl;
};

template <>
struct NativeClass<nMatrix4> {
    static constexpr const char* name = "Matrix4";
    static const SquirrelClassDecl decl;
};

/// Defines the class `Vector`.
bool UCBind_RegisterVector(SQVM* vm);
/// Defines the classes `Matrix3` and `Matrix4`.
bool UCBind_RegisterMatrix(SQVM* vm);

// Each pusher leaves exactly one value on the stack: null, after a binding error, when it cannot make its instance.

/// A `Vector` (r, g, b, a).
void PushColor(SQVM* vm, const nColor& color);
/// An instance of the game's class `MinMax`, whose constructor gives it the members "min" and "max".
void PushMinMax(SQVM* vm, const nMinMax& box);
/// An instance of the game's class `Rect`, with the members "sx", "sy", "ex" and "ey"; its constructor does not run.
void PushRect(SQVM* vm, const nRect<int>& rect);
/// The members are truncated toward zero, and a missing one reads 0.
nRect<int> GetRect(SQVM* vm, SQInteger index);
