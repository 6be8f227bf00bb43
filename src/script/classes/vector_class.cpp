/*
 * Defines the script class Vector, whose instances own an nVector. Construct uses Make for new
 * instances and Copy for clones; the other natives read the owned value through Self or change it
 * in place, as _set and Set do. Members that accept several argument forms take ScriptArguments
 * and sort them out with helpers such as Operand, Transform and Bound, where Result turns a failed
 * read into a script error. The table binds the natives to their names, argument counts and type
 * masks.
 */
#include "script/classes/method.h"

#include <cmath>
#include <string_view>

namespace {

using VectorOrError = OneOf<nVector, ScriptError>;
using Self = const nVector&;

constexpr int max_components = 4;
// The first limits the gap of each component in _cmp, the second is a distance for IsEqual, so
// they are not interchangeable.
constexpr float comparison_tolerance = 0.000001f;
constexpr float default_tolerance = 0.0001f;

nVector Uniform(float n)
{
    return {n, n, n};
}

// Missing numbers read 0, except w, which reads 1: Vector(1, 2) becomes (1, 2, 0, 1), and no
// arguments give (0, 0, 0, 1).
nVector FromNumbers(ScriptArguments numbers)
{
    return {numbers.Number(0), numbers.Number(1), numbers.Number(2), numbers.Number(3, 1)};
}

/// A Vector, or a number that stands for all three components.
nVector Operand(ScriptArguments arguments, int i = 0)
{
    return arguments.Type(i) == OT_INSTANCE ? arguments.Get<nVector>(i) : Uniform(arguments.Get<float>(i));
}

VectorOrError Make(ScriptArguments arguments)
{
    if (arguments.Count() > max_components)
        return ScriptError{"Vector wrong parameters"};
    // A lone instance is copied; everything else is read as up to four numbers.
    if (arguments.Count() != 1 || arguments.Type(0) != OT_INSTANCE)
        return FromNumbers(arguments);
    arguments.call->missing_data_error = "Vector() invalid instance type";
    return arguments.Result(arguments.Get<nVector>(0));
}

// The machine calls _cloned on the new instance with the original as argument, so the clone gets
// an nVector of its own.
VectorOrError Copy(ScriptArguments arguments)
{
    arguments.call->missing_data_error = internal_failure_error;
    return arguments.Result(arguments.Get<nVector>(0));
}

/// The letters that name each component, for string keys.
constexpr std::string_view component_letters[max_components] = {"xr", "yg", "zb", "wa"};

/// A string key counts by its first letter, any other key as the component's number. Null for an unknown key.
float* Component(nVector& v, ScriptValue key)
{
    if (key.Type() != OT_STRING) {
        // A negative number wraps to a large unsigned one, so -1 fails the same comparison as 4.
        const auto index = static_cast<unsigned>(key.As<int>());
        return index < max_components ? &v[index] : nullptr;
    }
    // An empty string yields its terminator, which is in none of the letter pairs, so it ends as
    // an unknown key.
    const char first = *key.As<const char*>();
    for (unsigned i = 0; i < max_components; ++i)
        if (component_letters[i].find(first) != std::string_view::npos)
            return &v[i];
    return nullptr;
}

constexpr auto get = [](nVector& v, ScriptValue key) -> OneOf<float, NoSuchMember> {
    // Component looks at the first letter alone, so longer strings are sorted out here: v.red
    // finds no member when read, though set takes it as x.
    const bool is_long = key.Type() == OT_STRING && sq_getsize(key.vm, key.index) != 1;
    if (const float* component = is_long ? nullptr : Component(v, key))
        return *component;
    return NoSuchMember();
};

constexpr auto set = [](nVector& v, ScriptValue key, float value) -> OneOf<float, NoSuchMember> {
    if (float* component = Component(v, key))
        return *component = value;
    return NoSuchMember();
};

constexpr auto set_all = [](nVector& v, ScriptArguments numbers) -> std::optional<ScriptError> {
    if (numbers.Count() > max_components)
        return ScriptError{"Vector Set() wrong parameters"};
    // Replaces all four components, so Set(5) leaves (5, 0, 0, 1) whatever was there before.
    v = FromNumbers(numbers);
    return std::nullopt;
};

VectorOrError Transform(Self v, ScriptArguments matrix, const char* error)
{
    // Is also accepts an instance whose constructor has not run; Get then records the error, and
    // Result returns it.
    if (matrix.Is<nMatrix3>(0))
        return matrix.Result(v * matrix.Get<nMatrix3>(0));
    if (matrix.Is<nMatrix4>(0))
        return matrix.Result(v * matrix.Get<nMatrix4>(0));
    return ScriptError{error};
}

constexpr auto rotate = [](Self v, ScriptArguments matrix) {
    // Reduces a Matrix4 to a Matrix3 first, so its fourth row and column have no effect. A Matrix3
    // goes on to Transform.
    if (matrix.Is<nMatrix4>(0))
        return matrix.Result(v * nMatrix3::FromMatrix4(matrix.Get<nMatrix4>(0)));
    return Transform(v, matrix, "Vector::ApplyRotationMatrix(): Invalid parameter");
};

constexpr auto multiply = [](Self v, ScriptArguments factor) {
    if (factor.Type(0) != OT_INSTANCE || factor.Is<nVector>(0))
        return factor.Result(v * Operand(factor));
    return Transform(v, factor, "Vector * operator: Invalid argument type.\n");
};

constexpr auto divide = [](Self v, ScriptArguments divisor) -> VectorOrError {
    if (divisor.Type(0) == OT_INSTANCE)
        return divisor.Result(v / divisor.Get<nVector>(0));
    const float n = divisor.Get<float>(0);
    // The number 0 gives a factor of 0 instead of infinity; the number 4 gives 0.25.
    return v * (n == 0 ? 0 : 1 / n);
};

/// A bool, though the machine wants an integer: two Vectors have no order, and `<` is an error.
constexpr auto compare = [](Self v, Self u) {
    const nVector gap = (u - v).Abs();
    return gap.x < comparison_tolerance && gap.y < comparison_tolerance && gap.z < comparison_tolerance;
};

/// A lone number bounds x only; y and z are then compared with 0.
VectorOrError Bound(Self v, ScriptArguments bound, nVector (*pick)(Self, Self), const char* error)
{
    if (bound.Count() != 1 && bound.Count() != 3)
        return ScriptError{error};
    // Min(5) on (7, -2, 3) picks against (5, 0, 0) and gives (5, -2, 0), whereas three numbers or
    // a Vector bound each component.
    return bound.Result(pick(v, bound.Type(0) == OT_INSTANCE ? bound.Get<nVector>(0) : FromNumbers(bound)));
}

constexpr auto min = [](Self v, ScriptArguments bound) {
    return Bound(v, bound, nVector::Min, "Vector Min(): Invalid parameter list.\n");
};

constexpr auto max = [](Self v, ScriptArguments bound) {
    return Bound(v, bound, nVector::Max, "Vector Max(): Invalid parameter list.\n");
};

constexpr auto clamp = [](Self v, ScriptArguments bounds) {
    // Each bound may be a number or a Vector independently of the other, as in Clamp(0, v).
    const nVector low = Operand(bounds, 0), high = Operand(bounds, 1);
    return bounds.Result(v.Clamp(low, high));
};

constexpr auto randomize = [](ScriptValue /*class_or_instance*/, ScriptArguments bounds) {
    // One number is the second limit, with 0 as the first; two give both limits, and further
    // arguments are ignored.
    return bounds.Count() == 1 ? nVector::Randomize(0, bounds.Number(0))
                               : nVector::Randomize(bounds.Number(0), bounds.Number(1));
};

constexpr auto is_equal = [](Self v, Self u, ScriptArguments rest) -> OneOf<bool, ScriptError> {
    if (rest.Count() > 1)
        return ScriptError{"Vector::IsEqual() wrong parameter count"};
    const float tolerance = rest.Number(0, default_tolerance);
    // Compares squares, so no root is needed: the default 0.0001 is tested as 0.00000001. The test
    // is strict, so with a tolerance of 0 even equal Vectors fail.
    return nVector::Dist2(v, u) < tolerance * tolerance;
};

constexpr auto print = [](Self v, ScriptArguments label) { v.Dump(label.LoneString("Vector")); };

// Serves both MulReal and Scale.
constexpr auto scale = [](Self v, float n) { return v * n; };

// clang-format off
const SquirrelClassMember members[] = {
    {"_typeof", Method([] { return "Vector"; }), 1, nullptr},
    {"constructor", Construct<nVector, Make>, -1, ".n|xnnn"},
    {"_cloned", Construct<nVector, Copy>, 2, ".x"},
    {"_set", Method(set), 3, "xs|n"},
    {"_get", Method(get), 2, "xs|n"},
    {"_add", Method([](Self v, ScriptArguments u) { return u.Result(v + Operand(u)); }), 2, "xx|n"},
    {"_sub", Method([](Self v, ScriptArguments u) { return u.Result(v - Operand(u)); }), 2, "xx|n"},
    {"_mul", Method(multiply), 2, "xx|n"},
    {"_div", Method(divide), 2, "xx|n"},
    {"_cmp", Method(compare), 2, "xx"},
    {"Set", Method(set_all), -1, "xnnnn"},
    {"ApplyMatrix", Method([](Self v, ScriptArguments m) {
        return Transform(v, m, "Vector::ApplyMatrix(): Invalid parameter"); }), 2, "xx"},
    {"ApplyRotationMatrix", Method(rotate), 2, "xx"},
    {"AddReal", Method([](Self v, float n) { return v + Uniform(n); }), 2, "xn"},
    {"MulReal", Method(scale), 2, "xn"},
    {"SubReal", Method([](Self v, float n) { return v - Uniform(n); }), 2, "xn"},
    {"DivReal", Method([](Self v, float n) { return v * (1 / n); }), 2, "xn"},
    {"Scale", Method(scale), 2, "xn"},
    {"Clamp", Method(clamp), 3, "x x|n x|n"},
    {"ClampMagnitude", Method([](Self v, float limit) { return v.ClampMagnitude(0, limit); }), 2, "xn"},
    {"Reverse", Method([](Self v) { return v.Reverse(); }), 1, "x"},
    {"Min", Method(min), -2, "xn|xnn"},
    {"Max", Method(max), -2, "xn|xnn"},
    {"Dot", Method([](Self v, Self u) { return v.Dot(u); }), 2, "xx"},
    {"Cross", Method([](Self v, Self u) { return v.Cross(u); }), 2, "xx"},
    {"Len", Method([](Self v) { return v.Len(); }), 1, "x"},
    {"Len2", Method([](Self v) { return v.Len2(); }), 1, "x"},
    {"AngleWithVector", Method([](Self v, Self u) { return std::acos(nMath::Clamp(v.Dot(u), -1, 1)); }), 2, "xx"},
    {"Normalize", Method([](Self v, ScriptArguments length) { return v.Normalize() * length.Number(0, 1); }), -1, "xn"},
    {"Dist", Method([](Self v, Self u) { return nVector::Dist(v, u); }), 2, "xx"},
    {"Dist2", Method([](Self v, Self u) { return nVector::Dist2(v, u); }), 2, "xx"},
    {"Lerp", Method([](Self v, float t, Self u) { return v * t + u * (1 - t); }), 3, "xnx"},
    {"Randomize", Method(randomize), -2, ".nn"},
    {"IsEqual", Method(is_equal), -2, "xxn"},
    {"Print", Method(print), -1, "x"},
};
// clang-format on

} // namespace

const SquirrelClassDecl NativeClass<nVector>::decl{name, nullptr, members};

bool UCBind_RegisterVector(SQVM* vm)
{
    return CreateClass(vm, NativeClass<nVector>::decl);
}
