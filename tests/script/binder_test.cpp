/*
 * Checks how C++ functions are bound to script: how arguments and results are converted, what null
 * or deleted objects give, who owns an object, and what the generated reference records. The
 * fixture registers a few functions on test types, and the cases add their own, then run script
 * text and compare the printed results. Objects reach script in two ways: a returned unique_ptr
 * hands over ownership, while a raw pointer gives a handle that turns null when the object dies.
 */
#include "script/binder/script_api.h"

#include "foundation/math/box.h"
#include "support/script/script_test.h"

#include <algorithm>

namespace {

// Counts its living instances, so that a case can tell when script has let go of one.
struct Lamp : nWeakTarget {
    Lamp() { ++alive; }
    ~Lamp() { --alive; }
    const nString& GetName() const { return name; }

    static inline int alive = 0;
    nString name = "lamp";
};

/// Has two weak-reference bases, like a managed camera.
struct Shade : nWeakTarget {};
struct ShadedLamp : Shade, Lamp {};

} // namespace

// A specialisation must stand in a namespace that encloses the template, so the unnamed namespace
// is closed for these two.
template <>
struct ScriptHandle<Lamp> : HandleKind<SqSafePtrType::Picture> {
};
// Converting to nWeakTarget directly would be ambiguous with two such bases, so Lamp is named as
// well.
template <>
struct ScriptHandle<ShadedLamp> : HandleKind<SqSafePtrType::Light, Lamp> {
};

namespace {

class Binder : public ScriptTest {
protected:
    Binder()
    {
        api.NullConstant("NullLamp", SqSafePtrType::Picture);
        api.NullConstant("NullItem", SqSafePtrType::Item);
        api.Function("LampNew", ".", "", [] { return std::make_unique<Lamp>(); });
        api.Function("LampGetName", ".u", "", &Lamp::GetName, IfNull("Null"));
        api.Function("LampSetName", ".us", "", [](Lamp& lamp, const char* name) { return lamp.name = name; });
        // Reads `owned` at the time of the call, and keeps ownership in the fixture.
        api.Function("Owned", ".", "", [this] { return owned.get(); });
        api.Function("AsLamp", ".u", "", [](ShadedLamp& lamp) -> Lamp* { return &lamp; });
    }

    ScriptReference reference;
    // Takes the address of `reference`, which is therefore declared before it.
    ScriptApi api{master.GetVM(), &reference};
    std::unique_ptr<ShadedLamp> owned = std::make_unique<ShadedLamp>();
};

TEST_F(Binder, NullAndDeletedObjectsGiveTheDefault)
{
    api.Function("Where", ".ux", "", [](Lamp&, const nVector& v) { return v; });
    api.Function(
        "Strict", ".u", "", [](Lamp&) { return 1; }, IfNull(EndCall{}));
    api.Function("Either", ".u", "", [](Lamp* lamp) { return lamp ? 1 : 2; });
    // The rows fix the order of checks. A handle of the wrong kind ends the call before the matrix
    // is looked at, but with a null of the right kind the matrix is still converted and raises an
    // error; the default result comes only after that.
    ExpectResults(
        runner,
        {
            {"kept <- Owned(); return [LampGetName(AsLamp(kept)), ObjectIsSame(kept, AsLamp(kept))]", "[lamp, true]"},
            {"[LampGetName(NullLamp), LampSetName(NullLamp, \"a\"), Either(NullLamp)]", "[Null, , 2]"},
            {"Where(NullLamp, Vector(1))", "(0, 0, 0, 1)"},
            {"Strict(NullLamp)", "ended"},
            {"Where(NullItem, Matrix3())", "ended"},
            {"Where(NullLamp, Matrix3())", "error: invalid instance type"},
        });
    // `kept` lives on in script after its object is deleted, and must then act like a null handle,
    // also when passed through AsLamp.
    owned.reset();
    EXPECT_EQ(runner.Eval("[ItemIsValid(kept), LampGetName(AsLamp(kept))]"), "[false, Null]");
}

TEST_F(Binder, AWrongKindEndsOnlyThatCallAlsoWhenNested)
{
    api.Function("Nest", ".", "", [this] { return master.SetupFunctionCall("Wrong") && master.DoFunctionCall(0); });
    // The bad call ends Wrong at once, so `steps` never becomes -1. Two calls in each of 1000
    // rounds make 2000.
    runner.Run("steps <- 0; function Wrong() { ++steps; LampGetName(NullItem); steps = -1 }");
    // Ended calls must leave nothing on the stack; over so many rounds even one slot lost per call
    // would show.
    const SQInteger top = sq_gettop(master.GetVM());
    for (int i = 0; i < 1000; ++i) {
        ASSERT_FALSE(master.SetupFunctionCall("Wrong") && master.DoFunctionCall(0));
        ASSERT_EQ(runner.Eval("Nest()"), "false");
    }
    EXPECT_EQ(sq_gettop(master.GetVM()), top);
    EXPECT_EQ(runner.Eval("steps"), "2000");
    EXPECT_EQ(runner.GetErrors(), "");
    EXPECT_TRUE(master.IsEnabled());
}

TEST_F(Binder, ManagedObjectsOutliveTheCallAndGoWithTheirLastReference)
{
    EXPECT_EQ(runner.Run("for (local i = 0; i < 1000; ++i) last <- LampSetName(LampNew(), \"n\" + i);"
                         "kept <- LampNew(); return [last, LampGetName(LampNew())]"),
              "[n999, lamp]");
    // The two left are `kept` and the fixture's `owned`. Closing the machine releases the first
    // only.
    EXPECT_EQ(Lamp::alive, 2);
    master.Close();
    EXPECT_EQ(Lamp::alive, 1);
}

TEST_F(Binder, IntegersHaveThirtyTwoBits)
{
    api.Function("Same", ".n", "", [](std::uint32_t word) { return word; });
    // Integers keep their low 32 bits, read back as signed: 0x100000005 gives 5. Floats are cut
    // towards zero and clamped to the range instead. 16777217 is 2^24 + 1, which a 32-bit float
    // could not hold.
    EXPECT_EQ(runner.Eval("[Same(0xFFFFFFFF), Same(0x100000005), Same(16777217), Same(-2.9), Same(1e20)]"),
              "[-1, 5, 16777217, -2, 2147483647]");
}

TEST_F(Binder, ValuesCrossAsInstancesTablesAndArrays)
{
    api.Function("Grow", ".x", "", [](nRect<int> rect) { return rect.Offset(1, 2); });
    api.Function("Box", ".", "", [] { return nMinMax{{1, 2, 3}, {4, 5, 6}}; });
    api.Function("Tint", ".x", "", [](const nColor& color) { return color * 2; });
    api.Function("Sums", ".a", "", [](SQVM* vm, ScriptValue numbers) {
        std::vector<int> sums{0};
        numbers.ForEach([&](ScriptValue, ScriptValue number) { sums.push_back(sums.back() + number.As<int>()); });
        return ScriptTable(vm).Set("sums", sums);
    });
    // Part is read by field name: 10.9 and -10.9 become 10 and -10, the missing fields 0, and the
    // offset (1, 2) gives 11, 2, 1, -8. The result is a Rect even though its constructor throws.
    // In Sums, 2.5 adds 2 and the string adds 0.
    ExpectResults(runner, {
                              {"class Rect { sx = 0; sy = 0; ex = 0; ey = 0; constructor() { throw 0 } }"
                               "class Part { sx = 10.9; ey = -10.9 }"
                               "local r = Grow(Part()); return [r.sx, r.sy, r.ex, r.ey, typeof r.sx]",
                               "[11, 2, 1, -8, float]"},
                              {"Tint(Vector(1, 2, 3, 4))", "(2, 4, 6, 8)"},
                              {"Sums([1, 2.5, \"x\", 4]).sums", "[0, 1, 3, 3, 7]"},
                          });
    EXPECT_TRUE(master.IsEnabled());

    // Script has no MinMax class yet, so there is nothing to build the result from, and the
    // machine is disabled.
    EXPECT_EQ(runner.Eval("Box()"), "null");
    EXPECT_FALSE(master.IsEnabled());
    EXPECT_EQ(runner.Run("class MinMax { min = null; max = null; constructor() { min = Vector(); max = Vector() } }"
                         "return [Box().min, Box().max]"),
              "[(1, 2, 3, 1), (4, 5, 6, 1)]");
}

TEST_F(Binder, TheReferenceHasATypeForEveryArgument)
{
    api.Function("Odd", ".uxnt", "", [](SQVM*, Lamp&, const nMatrix4&, float) { return true; });
    api.Alias("Twin", "Odd");
    // Taken after Alias, since adding a function could move the elements. The SQVM pointer uses up
    // no script argument, and the last parameter has its type from the mask's "t" alone.
    const ScriptReference::Function& twin = reference.functions.back();
    EXPECT_EQ(twin.alias_of, "Odd");
    ASSERT_EQ(twin.parameters.size(), 4u);
    EXPECT_EQ(twin.parameters[0].kind, SqSafePtrType::Picture);
    EXPECT_STREQ(twin.parameters[1].name, "Matrix4");
    EXPECT_STREQ(twin.parameters[2].name, "number");
    EXPECT_STREQ(twin.parameters[3].name, "table");
}

} // namespace
