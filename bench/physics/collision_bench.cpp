/*
 * Times collision passes over many boxes in layouts that are easy or hard for the broad phase.
 * Rows places the boxes, moves them slightly before each measurement and then runs a batch of
 * passes. The growth budgets compare ten times the boxes in the same kind of layout, the others
 * check one pass against a fixed time or count allocations.
 */
#include "budget.h"
#include "support/engine/meshes.h"
#include "support/engine/test_engine.h"
#include "support/foundation/random_shapes.h"
#include "support/physics/colliders.h"
#include "support/platform/test_console.h"

namespace {

/// Boxes in rows, sunk a little into the plane y = 0, that tremble so that all are active.
class Rows : TestConsole, TestEngine, Colliders {
public:
    Rows(int count, int per_row, float spacing)
    {
        for (int i = 0; i < count; ++i) {
            const int row = i / per_row;
            // With 32 per row and spacing 2, box 70 is in column 6 of row 2 and lands at (-19,
            // 0.49, -27).
            AddCuboid(nVector(static_cast<float>(i % per_row), 0, static_cast<float>(row)) * spacing + corner);
        }
    }

    void AddFloor() { AddMesh({}, MakeGeometry(engine, GridMesh(32, 2.5f))); }

    double PassSeconds()
    {
        // The trembling is off the clock. A batch of 64 passes makes each timed stretch long
        // beside the cost of pausing the timer.
        return Seconds([&] { Tremble(); }, [&] { Passes(); }) / passes;
    }

    double PassAllocations()
    {
        // A first batch lets buffers reach their size, so that the count covers steady passes.
        Passes();
        Tremble();
        return static_cast<double>(CountAllocations([&] { Passes(); }));
    }

private:
    static constexpr int passes = 64;
    static constexpr nVector corner{-31, 0.49f, -31};

    void Tremble()
    {
        for (GColItem& item : items)
            MoveBy(item, {random.Float(-1e-4f, 1e-4f), 0, 0});
    }

    void Passes()
    {
        for (int i = 0; i < passes; ++i) {
            // Emptied before each pass, so that results do not pile up over the batch.
            world.GetCollisionMonitor().DeleteAll();
            Collide();
        }
    }

    RandomShapes random;
};

double PassSeconds(int count, int per_row, float spacing)
{
    return Rows(count, per_row, spacing).PassSeconds();
}

} // namespace

BUDGET(BroadPhaseOnGrid, "Broad phase on a grid, 4,000 items against 400", AtMost(20, "x"))
{
    // 63 and 20 per row keep both layouts nearly square.
    return PassSeconds(4000, 63, 2) / PassSeconds(400, 20, 2);
}

BUDGET(BroadPhaseOnLine, "Broad phase on a line along z, 4,000 items against 400", AtMost(20, "x"))
{
    // With one box per row all share the same x, so sorting along x separates none of them.
    return PassSeconds(4000, 1, 2) / PassSeconds(400, 1, 2);
}

// A physics step makes two passes, which should leave half of its 8 ms to the solver.
BUDGET(BoxesOnMesh, "Collision pass, 1,000 boxes on a mesh floor", AtMost(2, "ms"))
{
    Rows rows(1000, 32, 2);
    rows.AddFloor();
    return 1e3 * rows.PassSeconds();
}

BUDGET(BoxesInLine, "Collision pass, 1,000 boxes pressed together in a line", AtMost(2, "ms"))
{
    // The spacing of 0.99 instead of 2 makes neighbours touch; there is no floor here.
    return 1e3 * PassSeconds(1000, 1, 0.99f);
}

BUDGET(PassAllocations, "Collision pass, 1,000 boxes on a mesh floor: allocations", AtMost(0, "calls"))
{
    Rows rows(1000, 32, 2);
    rows.AddFloor();
    return rows.PassAllocations();
}
