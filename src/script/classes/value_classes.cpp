/*
 * Passes colours, boxes and rectangles between native code and script instances. Each pusher makes
 * its instance by class name through PushInstanceOrNull, then fills the members by name while the
 * instance lies on top of the stack. GetRect goes the other way and shares the member table with
 * PushRect, so the names match in both directions.
 */
#include "script/classes/value_classes.h"

#include "foundation/math/box.h"
#include "script/binder/script_type.h"

namespace {

constexpr std::pair<const char*, int nRect<int>::*> rect_members[] = {
    {"sx", &nRect<int>::x0}, {"sy", &nRect<int>::y0}, {"ex", &nRect<int>::x1}, {"ey", &nRect<int>::y1}};

bool PushInstanceOrNull(SQVM* vm, const char* class_name, bool call_constructor)
{
    if (CreateClassInstance(vm, class_name, call_constructor))
        return true;
    ReportBindingError(vm, nString::Format("Failed to create %s instance.", class_name).c_str());
    sq_pushnull(vm);
    return false;
}

/// These work on the value on top of the stack.
void SetMember(SQVM* vm, const char* name, float value)
{
    const nScriptStackScope stack(vm);
    sq_pushstring(vm, name, -1);
    sq_pushfloat(vm, value);
    sq_set(vm, -3);
}

void SetXYZ(SQVM* vm, const nVector& v)
{
    SetMember(vm, "x", v.x);
    SetMember(vm, "y", v.y);
    SetMember(vm, "z", v.z);
}

void SetCorner(SQVM* vm, const char* name, const nVector& corner)
{
    const nScriptStackScope stack(vm);
    sq_pushstring(vm, name, -1);
    // The corner is held by reference, so writing to it on the stack changes the box that owns it.
    // A box without this member is left as it is.
    if (SQ_SUCCEEDED(sq_get(vm, -2)))
        SetXYZ(vm, corner);
}

} // namespace

void PushColor(SQVM* vm, const nColor& color)
{
    // Copied first: a constructor is script code, which may delete the colour's owner.
    const nVector channels = color.AsVector();
    // On failure null is already on the stack and stands as the result.
    if (!PushInstanceOrNull(vm, "Vector", true))
        return;
    SetXYZ(vm, channels);
    SetMember(vm, "w", channels.w);
}

void PushMinMax(SQVM* vm, const nMinMax& box)
{
    const nMinMax copy = box;
    if (!PushInstanceOrNull(vm, "MinMax", true))
        return;
    SetCorner(vm, "min", copy.min);
    SetCorner(vm, "max", copy.max);
}

void PushRect(SQVM* vm, const nRect<int>& rect)
{
    if (!PushInstanceOrNull(vm, "Rect", false))
        return;
    for (const auto& [name, member] : rect_members)
        SetMember(vm, name, static_cast<float>(rect.*member));
}

nRect<int> GetRect(SQVM* vm, SQInteger index)
{
    nRect<int> rect;
    for (const auto& [name, member] : rect_members) {
        const nScriptStackScope stack(vm);
        // The scope restores the top in each round, so a negative index keeps meaning the same
        // value.
        sq_push(vm, index);
        sq_pushstring(vm, name, -1);
        if (SQ_SUCCEEDED(sq_rawget(vm, -2)))
            rect.*member = ToInteger(ReadScriptFloat(vm, -1));
    }
    return rect;
}
