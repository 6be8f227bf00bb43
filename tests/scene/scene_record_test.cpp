/*
 * Checks recording a scene and replaying it. A test takes samples at chosen times by setting the
 * engine clock, starts a replay and asks for the pose at a time that may lie between, before or
 * after the samples. While a replay runs, items are frozen and ignore being moved, except those
 * excluded from the record, and EndReplay must release them. The later tests destroy items,
 * resources or the record itself midway, which the replay has to survive.
 */
#include "engine/scene_record.h"

#include "engine/material/material.h"
#include "script/binder/script_api.h"
#include "support/engine/meshes.h"
#include "support/foundation/math_checks.h"
#include "support/scene/scene_test.h"

namespace {

class SceneRecordTest : public SceneTest {
protected:
    // The member initialisers run before this body, so the scene holds the cart first and then the
    // camera.
    SceneRecordTest() { scene.AddCamera("eye"); }

    /// Takes a sample at `seconds`, with the cart at `x`.
    void Snapshot(int seconds, float x)
    {
        // A sample takes its time from the global engine clock, so the clock is set before the
        // snapshot.
        nEngine::gtick = seconds * nEngine::ticks_per_second;
        cart->SetPosition({x, 0, 0});
        ASSERT_TRUE(scene.SnapshotToRecord(record.get()));
    }

    float ReplayedX(float time)
    {
        scene.Replay(record.get(), time);
        return cart->GetMatrix().GetTranslation().x;
    }

    /// Whether the item goes where it is put.
    static bool IsFree(nItem& item)
    {
        // A free item really does end up one unit higher, so the check changes what it looks at.
        const nVector place = item.GetStoredPosition() + nVector(0, 1, 0);
        item.SetPosition(place);
        return item.GetMatrix().GetTranslation() == place;
    }

    std::unique_ptr<nSceneRecord> record = std::make_unique<nSceneRecord>();
    nMObject* cart = scene.AddObject("cart");
};

TEST_F(SceneRecordTest, PosesAreBlendedBetweenSamples)
{
    Snapshot(1, 0);
    cart->SetRotation({0, 2, 0});
    Snapshot(3, 10);
    cart->SetPosition({99, 0, 0});
    ASSERT_TRUE(scene.StartReplay(record.get()));

    // The samples are x = 0 at time 1 and x = 10 at time 3, which is 5 a second. Before the first
    // sample the line is extended, giving -5 at time 0; after the last one the pose stays at 10.
    EXPECT_FLOAT_EQ(ReplayedX(0), -5);
    EXPECT_FLOAT_EQ(ReplayedX(9), 10);
    EXPECT_FLOAT_EQ(ReplayedX(2), 5);
    // The rotation is blended too: halfway from 0 to 2 about y is 1.
    EXPECT_TRUE(Near(cart->GetMatrix(), nMatrix4::FromMatrix3(nMatrix3::RotationMatrixYAxis(1), {5, 0, 0})));

    nSceneRecord other;
    // Only the record being replayed can end the replay, and only once.
    EXPECT_FALSE(scene.EndReplay(&other));
    EXPECT_TRUE(scene.EndReplay(record.get()));
    EXPECT_FLOAT_EQ(cart->GetStoredPosition().x, 10);
    EXPECT_FALSE(scene.EndReplay(record.get()));
}

TEST_F(SceneRecordTest, AJumpIsNotSweptAndHoldsNoOtherItemBack)
{
    nMObject* walker = scene.AddObject("walker");
    Snapshot(0, 0);
    walker->SetPosition({10, 0, 0});
    Snapshot(2, 300);
    scene.StartReplay(record.get());
    // The cart's 300 units count as a jump, so it stays at 0 instead of passing 150, while the
    // walker's 10 units are still blended to 5.
    EXPECT_FLOAT_EQ(ReplayedX(1), 0);
    EXPECT_FLOAT_EQ(walker->GetStoredPosition().x, 5);
}

TEST_F(SceneRecordTest, SamplesOfOneTimeGiveAFinitePose)
{
    Snapshot(1, 4);
    Snapshot(1, 8);
    scene.StartReplay(record.get());
    // The two samples are no time apart, so blending over their interval would divide by zero; the
    // earlier one's 4 is used.
    EXPECT_FLOAT_EQ(ReplayedX(0), 4);
}

TEST_F(SceneRecordTest, AnItemIsInactiveBeforeItWasMade)
{
    Snapshot(0, 0);
    Snapshot(1, 0);
    const nMObject* late = scene.AddObject("late");
    Snapshot(2, 0);
    ASSERT_TRUE(scene.FinalizeRecord(record.get()));
    scene.StartReplay(record.get());

    // "late" exists in the scene but has no entry in the samples at 0 and 1.
    ReplayedX(0);
    EXPECT_FALSE(late->isActive());
    EXPECT_TRUE(cart->isActive());
    ReplayedX(2);
    EXPECT_TRUE(late->isActive());
}

TEST_F(SceneRecordTest, TriggersAndExcludedBranchesAreLeftOut)
{
    nTrigger* gate = scene.AddTrigger("gate");
    nMObject* excluded = scene.AddObject("excluded");
    nMObject* child = scene.AddObject("child");
    excluded->exclude_from_record = true;
    child->SetLink(excluded);
    Snapshot(0, 0);

    std::vector<std::uint32_t> sizes;
    nSceneRecordBlock block;
    // Reading starts from a null cursor and ends when a null cursor comes back.
    for (const std::byte* cursor = nullptr; (cursor = record->GetFirstSample()->Read(block, cursor));)
        sizes.push_back(block.size);
    // The two blocks belong to the cart and the camera; the trigger, the excluded object and the
    // child linked to it have none.
    EXPECT_EQ(sizes, (std::vector<std::uint32_t>{200, 200}));

    scene.StartReplay(record.get());
    // The excluded parent can still be moved, and its child follows it. The trigger is frozen even
    // though it was not recorded.
    excluded->SetPosition({3, 0, 0});
    ReplayedX(0);
    EXPECT_EQ(child->GetStoredPosition().x, 3);
    EXPECT_FALSE(IsFree(*gate));
}

TEST_F(SceneRecordTest, MaterialsTakeTheLaterSamplesColours)
{
    nGeometry* box = MakeGeometry(engine, BoxMesh());
    nMaterial* paint = box->GetMaterialFromIndex(0);
    // Colours are stored with the latest sample, so this fails while there is none.
    EXPECT_FALSE(scene.MaterialSnapshotToRecord(record.get(), paint));
    for (const int time : {0, 1, 2}) {
        Snapshot(time, 0);
        paint->diffuse.r = static_cast<float>(time);
        paint->self_illumination.g = static_cast<float>(time);
        EXPECT_TRUE(scene.MaterialSnapshotToRecord(record.get(), paint));
    }

    // Between the samples at 0 and 1 the colour is not blended: the value 1 of the later sample is
    // taken as it is.
    ReplayedX(0.25f);
    EXPECT_EQ(paint->diffuse.r, 1);
    EXPECT_EQ(paint->self_illumination.g, 1);

    engine.DeleteResources();
    // A new material must not receive colours recorded for a deleted one, even if it were to get
    // the same address.
    const nMaterial* newcomer = MakeGeometry(engine, BoxMesh())->GetMaterialFromIndex(0);
    ReplayedX(2);
    EXPECT_EQ(newcomer->diffuse, nColor::White);
}

TEST_F(SceneRecordTest, NothingStaysFrozenWhateverWentMeanwhile)
{
    nMObject* doomed = scene.AddObject("doomed");
    nMObject* sleeper = scene.AddObject("sleeper");
    Snapshot(0, 0);
    Snapshot(2, 10);
    scene.StartReplay(record.get());

    scene.DestroyItem(doomed);
    sleeper->Activate(false);
    scene.DropActivationQueue();
    EXPECT_TRUE(scene.FinalizeRecord(record.get()));
    EXPECT_FLOAT_EQ(ReplayedX(1), 5);

    // The old record goes away while its replay is still running, and the new one holds no
    // samples. Starting it must work and freeze the items all the same.
    record = std::make_unique<nSceneRecord>();
    ASSERT_TRUE(scene.StartReplay(record.get()));
    EXPECT_FALSE(IsFree(*cart));
    // The cart leaves the active items during the replay, so releasing only the active ones at the
    // end would keep it frozen.
    cart->Activate(false);
    scene.DropActivationQueue();
    ASSERT_TRUE(scene.EndReplay(record.get()));
    EXPECT_TRUE(IsFree(*cart));
    EXPECT_TRUE(IsFree(*sleeper));
}

TEST_F(SceneRecordTest, AHandlerMayDestroyItsItemAndTheRecord)
{
    ScriptApi(master.GetVM()).Function("Wreck", ".u", "", [this](nMItem& item) {
        scene.DestroyItem(&item);
        record.reset();
    });
    nMObject* bomb = scene.AddObject("bomb");
    nMObject* fuse = scene.AddObject("fuse");
    SetScript(bomb->script_unit, "function OnActivate(item, on) { if (on) Wreck(item) }");
    SetScript(fuse->script_unit, "function OnUpdate(item) { Wreck(item) }");
    Start();
    Snapshot(0, 0);
    Snapshot(2, 10);
    scene.StartReplay(record.get());
    // Replaying switches the bomb back on, which runs its handler in the middle of Replay. That
    // destroys the item and the record being read, so neither may be touched afterwards.
    bomb->Activate(false);

    EXPECT_FLOAT_EQ(ReplayedX(1), 5);
    // The camera and the cart remain.
    EXPECT_EQ(scene.GetItems().GetCount(), 2);
}

} // namespace
