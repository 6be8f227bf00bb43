/*
 * Runs short scripts against the vector and matrix classes and compares the text they return,
 * where a failing script yields its error message. Globals set through runner.Run stay for the
 * scripts after them, so rows that change one work on a clone. The last test computes the same
 * transforms in C++ doubles and compares numbers.
 */
#include "support/script/script_test.h"

#include <array>
#include <random>

namespace {

using ValueClasses = ScriptTest;

TEST_F(ValueClasses, VectorMembers)
{
    runner.Run("v <- Vector(3, 4, 12, 7); u <- Vector(1, -2, 2)");
    // Missing components count as 0 and a missing fourth as 1, so v.Min(1) compares 3, 4 and 12
    // with 1, 0 and 0. Lerp's factor weights the vector it is called on: 0.25 * 3 + 0.75 * 1 =
    // 1.5. Writing c.xy goes by the first letter and sets x, while reading v.xy fails. 120 is the
    // character code of x, but as an index it finds nothing.
    ExpectResults(runner,
                  {
                      {"[Vector(), Vector(2), Vector(v), Vector(v, 1), clone v, typeof v]",
                       "[(0, 0, 0, 1), (2, 0, 0, 1), (3, 4, 12, 7), (0, 1, 0, 1), (3, 4, 12, 7), Vector]"},
                      {"[v + u, v - 1, v * u, v / u]", "[(4, 2, 14, 1), (2, 3, 11, 1), (3, -8, 24, 1), (3, -2, 6, 1)]"},
                      {"[v / 0, v.DivReal(0).x, v.SubReal(1).z, v.Reverse().y]", "[(0, 0, 0, 1), inf, 11, -4]"},
                      {"[v.r, v[1], v[2.5], v.a]", "[3, 4, 12, 7]"},
                      {"local c = clone v; c.xy = 5; c[1] = \"text\"; return [c, v.x]", "[(5, 0, 12, 7), 3]"},
                      {"local c = clone v; c.Set(1, 2); return c", "(1, 2, 0, 1)"},
                      {"[v.Len(), v.Dot(u), v.Dist2(u), v.Cross(u)]", "[13, 19, 140, (32, 6, -10, 1)]"},
                      {"[v.Normalize(26), v.ClampMagnitude(6.5), v.Clamp(u, 4)]",
                       "[(6, 8, 24, 1), (1.5, 2, 6, 1), (3, 4, 4, 1)]"},
                      {"[v.Min(1), v.Max(u), u.Max(0, 0, 5)]", "[(1, 0, 0, 1), (3, 4, 12, 1), (1, 0, 5, 1)]"},
                      {"[v.Lerp(0.25, u), v.AngleWithVector(u)]", "[(1.5, -0.5, 4.5, 1), 0]"},
                      {"[v.IsEqual(v), v.IsEqual(v, 0), v.IsEqual(u, 12)]", "[true, false, true]"},
                      {"try { return v < u } catch (error) { return \"unordered\" }", "unordered"},
                      {"local r = Vector.Randomize(5, 6); return r.x >= 5 && r.z < 6", "true"},
                      {"v.xy", "error: the index 'xy' does not exist"},
                      {"v[120]", "error: the index '120' does not exist"},
                      {"v[-1]", "error: the index '-1' does not exist"},
                      {"local c = clone v; c[\"\"] = 1; return c", "error: the index '' does not exist"},
                      {"Vector(1, 2, 3, 4, 5)", "error: Vector wrong parameters"},
                      {"v.Min(1, 2)", "error: Vector Min(): Invalid parameter list.\n"},
                      {"v * blob(1)", "error: Vector * operator: Invalid argument type.\n"},
                      {"v + Matrix3()", "error: invalid instance type"},
                      {"Vector.instance().Len()", "error: internal failure"},
                      {"Vector(Vector.instance())", "error: Vector() invalid instance type"},
                  });
}

TEST_F(ValueClasses, MatrixMembers)
{
    runner.Run("a <- Matrix3(1, 2, 3, 4, 5, 6, 7, 8, 9); x <- Vector(1, 0, 0); y <- Vector(0, 1, 0);"
               "z <- Vector(0, 0, 1); m <- Matrix4(y, x.Reverse(), z, Vector(10, 20, 30))");
    // Member names give the column before the row: m13 is row 3, column 1, the offset's 20.
    // SetColumn puts 1 in the fourth place, so m03 reads 1 and not the 5 passed in. Half of m's
    // quarter turn is 0.785398, pi / 4. Among sixteen elements, one that is no number reads as 0.
    ExpectResults(
        runner,
        {
            {"[a.GetRow(1), a.GetColumn(1), a.m01, x * a]", "[(4, 5, 6, 1), (2, 5, 8, 1), 4, (1, 2, 3, 1)]"},
            {"[x * m, x.ApplyRotationMatrix(m), m.m13, m.m30]", "[(10, 21, 30, 1), (0, 1, 0, 1), 20, 1]"},
            {"local n = Matrix4(); n.SetColumn(0, Vector(2, 3, 4, 5)); n.m33 = 6; return [n.GetRow(1), n.m03, n.m33]",
             "[(3, 1, 0, 1), 1, 6]"},
            {"local n = m * Matrix4(); n.RotationFromMatrix3(a); return [n.AsMatrix3().GetRow(2), n.GetRow(3)]",
             "[(7, 8, 9, 1), (10, 20, 30, 1)]"},
            {"Matrix3().SlerpTo(0.5, m.AsMatrix3()).AsEuler().z", "0.785398"},
            {"Matrix3.FromOrthonormalBasis(x * 5, y).GetRow(2)", "(1, 0, 0, 1)"},
            {"m.m44", "error: the index 'm44' does not exist"},
            {"a.GetRow(3)", "error: index out of range"},
            {"m.SetColumn(-1, x)", "error: index out of range"},
            {"Matrix3(1, 2, 3)", "error: invalid instance type"},
            {"Matrix4(x, y, z)", "error: Matrix4() wrong parameter count"},
            {"local n = Matrix4(1, 2, 3, 4, 5, 6, 7, 8, 9, \"a\", 11, 12, 13, 14, 15, x); return [n.m12, n.m33, n.m21]",
             "[0, 0, 7]"},
            {"a * m", "error: invalid instance type"},
            {"(clone a).GetRow(0)", "error: internal failure"},
        });
}

TEST_F(ValueClasses, ScriptsMayDeriveFromThemButNotConfuseThem)
{
    // Vector.instance() skips the constructor, so blob's constructor can fill the object with its
    // own data, which Set must then refuse. The row that rebinds the global Vector stands last
    // because the change would reach a row placed after it.
    ExpectResults(runner,
                  {
                      {"function Seven() { return 7 }"
                       "class Spot extends Vector { function Far() { return Len() + Seven() } }"
                       "local s = Spot(0, 2); s * Matrix4(); return [s.Far(), s.getclass() == Spot, Vector(1) + s]",
                       "[9, true, (1, 2, 0, 1)]"},
                      {"local v = Vector(1); v.constructor(2); return v.x", "2"},
                      {"Vector.constructor.call(Matrix4(), 1)", "error: invalid instance type"},
                      {"local v = Vector.instance(); blob.constructor.call(v, 4); return v.Set(1, 2, 3, 4)",
                       "error: invalid type tag"},
                      {"local v = Vector(); ::Vector = Matrix4; return v + v", "null"},
                  });
}

TEST_F(ValueClasses, ProductsMatchDoublePrecision)
{
    std::mt19937 random(1);
    for (int round = 0; round < 50; ++round) {
        std::array<double, 3> point{1, -2, 3};
        std::string product = "Matrix4()";
        for (int factor = 0; factor < 3; ++factor) {
            std::array<double, 3> moved{};
            std::string rows;
            for (int i = 0; i < 16; ++i) {
                // Multiples of 1/8 from -2 to 2, which six decimals write exactly; the fourth
                // column is 0, 0, 0, 1.
                const double element = i % 4 == 3 ? i == 15 : (random() % 33) / 8.0 - 2;
                // The point is a row vector: its coordinates weight the first three rows, and the
                // fourth row is added as the offset.
                if (i % 4 < 3)
                    moved[i % 4] += element * (i < 12 ? point[i / 4] : 1);
                rows += (i > 0 ? ", " : "") + std::to_string(element);
            }
            point = moved;
            // The newest matrix goes on the left, because a script's product applies its right
            // operand first.
            product = "Matrix4(" + rows + ") * " + product;
        }
        for (int axis = 0; axis < 3; ++axis) {
            const std::string source = "(Vector(1, -2, 3) * (" + product + "))[" + std::to_string(axis) + "]";
            // The three factors keep a coordinate within 14, 86 and 518 (2 * 3 * 86 + 2), where a
            // result printed with six digits is off by at most 0.0005.
            ASSERT_NEAR(std::stod(runner.Eval(source)), point[axis], 1e-3) << source;
        }
    }
}

} // namespace
