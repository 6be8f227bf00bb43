/*
 * Times one replay step of a recorded scene at two sizes and returns the ratio. Each size gets a
 * new scene and a record of two random poses per object. Cost in proportion to the count gives
 * about 10, and quadratic cost about 100.
 */
#include "budget.h"
#include "engine/scene_record.h"
#include "support/platform/test_console.h"
#include "support/scene/test_scene.h"

namespace {

/// One frame of a replay, between two samples in which every object has moved and turned.
double SecondsToReplay(int object_count)
{
    TestScene test;
    nScene& scene = test.scene;
    scene.AddCamera("eye");
    for (int i = 0; i < object_count; ++i)
        scene.AddObject("object");

    nSceneRecord record;
    for (const int second : {0, 1}) {
        // The clock is set by hand before each snapshot, to 0 s and then 1 s, so the replay at
        // 0.5f falls between the samples.
        nEngine::gtick = second * nEngine::ticks_per_second;
        for (nMObject* object : scene.GetObjects()) {
            object->SetPosition(nVector::Randomize(-10, 10));
            object->SetRotation(nVector::Randomize(-3, 3));
        }
        scene.SnapshotToRecord(&record);
    }

    scene.StartReplay(&record);
    return Seconds([&] { scene.Replay(&record, 0.5f); });
}

} // namespace

BUDGET(ReplayScaling, "Scene replay, 10,000 items against 1,000", AtMost(15, "x"))
{
    const TestConsole console;
    return SecondsToReplay(10'000) / SecondsToReplay(1'000);
}
