/*
 * Defines the script classes Matrix3 and Matrix4 from two tables of natives, which
 * UCBind_RegisterMatrix hands to CreateClass. A constructor call goes through Construct to
 * MakeFromRows, and the instance then owns the matrix that came back; the other natives work on
 * that matrix or return a new value. One layout rule ties them together: element i of script row r
 * is m[i * n + r], so the constructor, SetRow, SetColumn and the mAB names must agree on it.
 */
#include "script/classes/method.h"

#include "foundation/math/quaternion.h"
#include "foundation/system/log.h"

namespace {

template <typename Matrix>
constexpr unsigned order = std::is_same_v<Matrix, nMatrix3> ? 3 : 4;

/// Rows, as scripts know them, are the images of the axes: the stored columns. They come as Vectors or as numbers.
template <typename Matrix>
OneOf<Matrix, ScriptError> MakeFromRows(ScriptArguments arguments, const char* count_error, const char* data_error)
{
    constexpr int n = order<Matrix>;
    const SQInteger count = arguments.Count();
    // Matrix3 takes 0, 3 or 9 arguments and Matrix4 takes 0, 4 or 16. The parameter count in the
    // tables sets only a minimum, so the exact number has to be tested here.
    if (count != 0 && count != n && count != n * n)
        return ScriptError{count_error};

    arguments.call->missing_data_error = data_error;
    Matrix matrix;
    // Without arguments the loop is skipped and the matrix stays as its default constructor left
    // it.
    for (int row = 0; row < n && count > 0; ++row) {
        const nVector vector = count == n ? arguments.Get<nVector>(row) : nVector();
        // Arguments run row by row but land across the stored lines. Of nine numbers, the one at
        // index 1 (row 0, i 1) goes to m[1 * 3 + 0] = m[3], which scripts read as m10. Given four
        // Vectors, a Matrix4 also takes each w.
        for (int i = 0; i < n; ++i)
            matrix.m[i * n + row] = count == n ? vector[i] : arguments.Number(row * n + i);
    }
    // A read that fails gives a neutral value and the loop runs on, so the error surfaces only
    // here.
    return arguments.Result(matrix);
}

OneOf<nMatrix3, ScriptError> MakeMatrix3(ScriptArguments arguments)
{
    return MakeFromRows<nMatrix3>(arguments, "Matrix3() wrong parameter count", "Matrix3() invalid parameters");
}

OneOf<nMatrix4, ScriptError> MakeMatrix4(ScriptArguments arguments)
{
    return MakeFromRows<nMatrix4>(arguments, "Matrix4() wrong parameter count", "Matrix4() invalid parameters");
}

/// The members that both classes have.
template <typename Matrix>
struct Common {
    static constexpr unsigned n = order<Matrix>;
    static constexpr ScriptError out_of_range{"index out of range"};

    /// "mAB" is element B of stored line A. Null for any other name.
    static float* Element(Matrix& matrix, std::string_view name)
    {
        if (name.size() != 3 || name[0] != 'm')
            return nullptr;
        // A character below '0' wraps to a huge unsigned number, so the one comparison with n
        // rejects both ends. In a Matrix3, m12 is m[1 * 3 + 2] = m[5], while m13 names nothing.
        const unsigned line = name[1] - '0', place = name[2] - '0';
        return line < n && place < n ? &matrix.m[line * n + place] : nullptr;
    }

    static constexpr auto get = [](Matrix& matrix, const char* name) -> OneOf<float, NoSuchMember> {
        if (const float* element = Element(matrix, name))
            return *element;
        return NoSuchMember();
    };

    static constexpr auto set = [](Matrix& matrix, const char* name, float value) -> OneOf<float, NoSuchMember> {
        if (float* element = Element(matrix, name))
            return *element = value;
        return NoSuchMember();
    };

    static constexpr auto multiply = [](const Matrix& a, const Matrix& b) { return a * b; };

    static constexpr auto get_row = [](const Matrix& matrix, unsigned i) -> OneOf<nVector, ScriptError> {
        if (i < n)
            return matrix.GetRow(i);
        return out_of_range;
    };

    static constexpr auto get_column = [](const Matrix& matrix, unsigned i) -> OneOf<nVector, ScriptError> {
        if (i < n)
            return matrix.GetColumn(i);
        return out_of_range;
    };

    /// Stores x, y, z and, in a Matrix4, a 1 whatever the vector's w.
    static std::optional<ScriptError> Store(Matrix& matrix, unsigned i, const nVector& v, unsigned i_step,
                                            unsigned step)
    {
        if (i >= n)
            return out_of_range;
        // Built anew from x, y and z so that the caller's w does not carry over. A Matrix3 stops
        // at k = 2 and leaves the fourth value unread.
        const nVector values(v.x, v.y, v.z);
        for (unsigned k = 0; k < n; ++k)
            matrix.m[i * i_step + k * step] = values[k];
        return std::nullopt;
    }

    // The two steps pick the direction. In a Matrix3, SetRow(1, v) writes m[1], m[4] and m[7], and
    // SetColumn(1, v) writes m[3], m[4] and m[5].
    static constexpr auto set_row = [](Matrix& m, unsigned i, const nVector& v) { return Store(m, i, v, 1, n); };
    static constexpr auto set_column = [](Matrix& m, unsigned i, const nVector& v) { return Store(m, i, v, n, 1); };
};

constexpr auto from_basis = [](ScriptValue /*class_or_instance*/,
                               ScriptArguments axes) -> OneOf<nMatrix3, ScriptError> {
    // The table guarantees at least one argument, so only the upper limit is tested.
    if (axes.Count() > 2)
        return ScriptError{"Matrix3::FromOrthonormalBasis() wrong parameter count"};
    const nVector direction = axes.Get<nVector>(0);
    if (axes.Count() == 1)
        return axes.Result(nMatrix3::FromOrthonormalBasis(direction));
    const nVector up = axes.Get<nVector>(1);
    return axes.Result(nMatrix3::FromOrthonormalBasis(direction, &up));
};

constexpr auto slerp_to = [](const nMatrix3& from, float t, const nMatrix3& to) {
    return nQuaternion::Slerp(t, nQuaternion::FromMatrix3(from), nQuaternion::FromMatrix3(to)).AsMatrix3();
};

constexpr auto as_euler = [](const nMatrix3& matrix, ScriptArguments rest) {
    // Only a lone argument is read as the order; with none, or with several, the default applies.
    return matrix.AsEuler(rest.Count() == 1 ? rest.Get<nMath::rOrder>(0) : nMath::rOrder::Default);
};

constexpr auto print = [](const nMatrix4& matrix, ScriptArguments label) {
    LOG_INFO << "Dumping matrix '" << label.LoneString("Matrix") << "':";
    for (unsigned row = 0; row < order<nMatrix4>; ++row)
        matrix.GetRow(row).Dump("Row");
};

constexpr auto set_rotation = [](nMatrix4& matrix, const nMatrix3& rotation) {
    constexpr unsigned n = order<nMatrix3>;
    // Copies line by line because the stored lines differ in length: m[0..2], m[3..5] and m[6..8]
    // go to m[0..2], m[4..6] and m[8..10]. The fourth row and column of the Matrix4 keep their
    // values.
    for (unsigned line = 0; line < n; ++line)
        std::copy_n(&rotation.m[n * line], n, &matrix.m[order<nMatrix4> * line]);
};

using Common3 = Common<nMatrix3>;
// A negative count is only a minimum, and a mask tests types just as far as it reaches; what lies
// beyond is left to the native.
const SquirrelClassMember matrix3_members[] = {
    {"_typeof", Method([] { return "Matrix3"; }), 1, nullptr},
    {"constructor", Construct<nMatrix3, MakeMatrix3>, -1, ". n|x n|x n|x nnn nnn"},
    {"_get", Method(Common3::get), 2, "xs"},
    {"_set", Method(Common3::set), 3, "xsn"},
    {"_mul", Method(Common3::multiply), 2, "xx"},
    {"GetRow", Method(Common3::get_row), 2, "xi"},
    {"SetRow", Method(Common3::set_row), 3, "xix"},
    {"GetColumn", Method(Common3::get_column), 2, "xi"},
    {"SetColumn", Method(Common3::set_column), 3, "xix"},
    {"AsMatrix4", Method([](const nMatrix3& matrix) { return nMatrix4::FromMatrix3(matrix); }), 1, "x"},
    {"FromOrthonormalBasis", Method(from_basis), -2, ".xx"},
    {"SlerpTo", Method(slerp_to), 3, "xnx"},
    {"AsEuler", Method(as_euler), -1, "xi"},
};

using Common4 = Common<nMatrix4>;
const SquirrelClassMember matrix4_members[] = {
    {"_typeof", Method([] { return "Matrix4"; }), 1, nullptr},
    {"constructor", Construct<nMatrix4, MakeMatrix4>, -1, ". n|x n|x n|x n|xnn nnn"},
    {"_get", Method(Common4::get), 2, "xs"},
    {"_set", Method(Common4::set), 3, "xsn"},
    {"_mul", Method(Common4::multiply), 2, "xx"},
    {"GetRow", Method(Common4::get_row), 2, "xi"},
    {"SetRow", Method(Common4::set_row), 3, "xix"},
    {"GetColumn", Method(Common4::get_column), 2, "xi"},
    {"SetColumn", Method(Common4::set_column), 3, "xix"},
    {"AsMatrix3", Method([](const nMatrix4& matrix) { return nMatrix3::FromMatrix4(matrix); }), 1, "x"},
    {"Print", Method(print), -1, "x"},
    {"RotationFromMatrix3", Method(set_rotation), 2, "xx"},
};

} // namespace

const SquirrelClassDecl NativeClass<nMatrix3>::decl{name, nullptr, matrix3_members};
const SquirrelClassDecl NativeClass<nMatrix4>::decl{name, nullptr, matrix4_members};

bool UCBind_RegisterMatrix(SQVM* vm)
{
    CreateClass(vm, NativeClass<nMatrix3>::decl);
    return CreateClass(vm, NativeClass<nMatrix4>::decl);
}
