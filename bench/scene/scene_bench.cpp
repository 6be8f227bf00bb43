/*
 * Measures what a scene costs to load, set up, run, replay and delete. The growth budgets share
 * one path: a level text is generated for 1,000 and for 10,000 items, the same step is timed on
 * each, and the ratio of the times is the result. Each step first brings its level to the state it
 * needs, since loading wants an empty scene, set-up a freshly read one, and the others a started
 * one. Two further budgets look at a single busy frame and at allocations once a scene has
 * settled.
 */
#include "budget.h"
#include "engine/scene_record.h"
#include "support/foundation/nml_text.h"
#include "support/platform/test_console.h"
#include "support/scene/motions.h"
#include "support/scene/test_scene.h"

namespace {

constexpr int few = 1'000;
constexpr int many = 10'000;

/// Items in families of ten, all in one group; every tenth is a light, and every hundredth a proxy.
std::string LevelText(int count)
{
    // The camera takes `count` as its number because the items use 0 to count - 1.
    std::string items = ItemText("MCamera", "camera", count);
    std::string links;
    std::string members;
    for (int i = 0; i < count; ++i) {
        const std::string uid = std::to_string(i);
        const std::string shell = i % 100 == 0 ? R"(<Proxy><ProxyScene="part.nms">)" : "";
        // The priorities come unsorted, so the order of the items is not already the order of
        // priority: items 0 to 3 get 0, 7, 1 and 8.
        items += ItemText(i % 10 == 9 ? "MLight" : "MObject", "item" + uid, i, static_cast<float>(i),
                          shell + "<Priority=" + std::to_string(i * 7 % 13) + ">");
        // Links an item to the first of its family of ten; item 37 links to item 30.
        links += "<Link=<Item=" + uid + "><Link=" + std::to_string(i - i % 10) + ">>";
        members += "<Item=" + uid + ">";
    }
    return SceneText(items, "<Links=" + links + R"(><Groups=<Group=<Id="all">)" + members + ">>");
}

struct Level : TestScene {
    // The proxies in the text name part.nms, so that file has to be in place before the scene is
    // read.
    explicit Level(int count) : text(LevelText(count)) { PutScene("part.nms", ItemText("MObject", "part", 0)); }

    void Read() { scene.FromMetaTag(text, text.Root()); }

    void Reload()
    {
        // Without this, a repeated run would read the level into a scene that still holds the last
        // one.
        scene.Delete();
        Read();
    }

    void Restart()
    {
        Reload();
        Start();
    }

    NmlText text;
};

/// How much longer `measure(level)` is for ten times the items.
double Growth(double (*measure)(Level&))
{
    const TestConsole console;
    const auto seconds_for = [&](int count) { return measure(*std::make_unique<Level>(count)); };
    // Linear work gives about 10. A sort, n log n, gives 10 * 4 / 3 = 13.3 and still passes a
    // limit of 15; quadratic work gives about 100 and does not.
    return seconds_for(many) / seconds_for(few);
}

} // namespace

BUDGET(BusyFrame, "Scene: frame of 2,000 scripted, animated items and 50 triggers", AtMost(4, "ms"))
{
    const TestConsole console;
    TestScene test;
    nMotion sway("sway");
    for (const nChannelType id : {ChannelYPos, ChannelXRot, ChannelYRot})
        AddLinearChannel(sway, id, {{0, 0}, {1e6f, 1}});

    for (int i = 0; i < 2'000; ++i) {
        nMObject* item = test.scene.AddObject("item");
        item->SetPosition({static_cast<float>(i), 0, 0});
        item->slots[0].SetMotion(&sway, 0, 1, 0);
        test.SetScript(item->script_unit, "n = 0\n function OnUpdate(i) { ++n }\n function OnTrigger(i, t) { --n }");
    }
    for (int i = 0; i < 50; ++i) {
        nTrigger* trigger = test.scene.AddTrigger("trigger");
        // The triggers stand at x = 0, 40, ... 1,960, within the row of items from 0 to 1,999, so
        // each has an item at its very centre.
        trigger->SetPosition({40.0f * static_cast<float>(i), 0, 0});
        trigger->SetScale({4, 4, 4});
    }
    test.Start();
    return 1000 * Seconds([&] { test.Frames(); });
}

BUDGET(LoadGrowth, "Scene: load, 10,000 items against 1,000", AtMost(15, "x"))
{
    return Growth([](Level& level) { return Seconds([&] { level.scene.Delete(); }, [&] { level.Read(); }); });
}

BUDGET(SetupGrowth, "Scene: set-up, 10,000 items against 1,000", AtMost(15, "x"))
{
    return Growth([](Level& level) { return Seconds([&] { level.Reload(); }, [&] { level.Start(); }); });
}

BUDGET(FrameGrowth, "Scene: frame, 10,000 items against 1,000", AtMost(15, "x"))
{
    return Growth([](Level& level) {
        level.Restart();
        return Seconds([&] { level.Frames(); });
    });
}

BUDGET(ReplayGrowth, "Scene: replay, 10,000 items against 1,000", AtMost(15, "x"))
{
    return Growth([](Level& level) {
        level.Restart();
        nSceneRecord record;
        for (int sample = 0; sample < 2; ++sample) {
            for (nMObject* object : level.scene.GetObjects()) {
                object->SetPosition(nVector::Randomize(-10, 10));
                object->SetRotation(nVector::Randomize(-3, 3));
            }
            level.Frames();
            level.scene.SnapshotToRecord(&record);
        }
        // The samples take their times from the frames run above, so the midpoint is worked out
        // from the record.
        const float halfway = (record.GetFirstSample()->time + record.GetLastSample()->time) / 2;
        level.scene.StartReplay(&record);
        return Seconds([&] { level.scene.Replay(&record, halfway); });
    });
}

BUDGET(DeletionGrowth, "Scene: deletion, 10,000 items against 1,000", AtMost(15, "x"))
{
    return Growth([](Level& level) {
        const auto delete_all = [&] {
            for (nMItem* item : level.scene.GetItems())
                level.scene.DeleteItem(item);
            // The frame belongs to the timed step, so that work which deletion puts off until the
            // next frame counts as well.
            level.Frames();
        };
        // The timed step uses up the scene, so each run needs a new start.
        return Seconds([&] { level.Restart(); }, delete_all);
    });
}

BUDGET(FrameAllocations, "Scene: steady frame of unscripted items", AtMost(0, "allocations"))
{
    const TestConsole console;
    Level level(few);
    level.Read();
    for (int i = 0; i < 20; ++i) {
        nMObject* ball = level.scene.AddObject("ball");
        ball->SetPosition({1.5f * static_cast<float>(i), 0, 0});
        ball->body.mode = TauItem::Mode::Rigid;
        AddShape(*ball);
    }
    level.Start();
    // Buffers that grow on first use get 100 frames to reach their size; only the ten frames after
    // them are counted.
    level.Frames(100);
    return static_cast<double>(CountAllocations([&] { level.Frames(10); }));
}
