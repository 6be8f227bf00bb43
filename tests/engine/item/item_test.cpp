/*
 * Checks how an item turns its position, rotation, scale, offset, link and target into a world
 * matrix and its inverse. Setters mark an item and its descendants as out of date, and the matrix
 * getters do the work when asked, so the tests mix edits and reads to catch a missed mark. The
 * fixture offers three unlinked items, which the tests join into trees as they need. The remaining
 * tests cover relinking, destruction, aiming, changes of orientation method and matrices given
 * from outside.
 */
#include "engine/item/item.h"

#include "support/engine/engine_test.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/math_checks.h"

#include <deque>
#include <random>
#include <vector>

namespace {

using Method = nItem::OrientationMethod;

constexpr float quarter_turn = nMath::pi / 2;

class ItemTest : public EngineTest {
protected:
    static std::vector<nItem*> ChildrenOf(const nItem& owner)
    {
        return {owner.GetChildren().begin(), owner.GetChildren().end()};
    }

    nItem parent{engine};
    nItem item{engine};
    nItem child{engine};
};

/// Carries a point into the world one channel at a time, with no matrix and nothing cached.
nVector CarryToWorld(const nItem& item, nVector point)
{
    // Turns the pair by the angle from a towards b: at a quarter turn (1, 0) becomes (0, 1). The
    // new a is held back in a local because the formula for b needs the old one.
    const auto turn = [](float& a, float& b, double angle) {
        const double turned = a * std::cos(angle) - b * std::sin(angle);
        b = static_cast<float>(a * std::sin(angle) + b * std::cos(angle));
        a = static_cast<float>(turned);
    };
    // The offset is added before scaling, so an offset of 1 under a scale of 2 moves the point by
    // 2. Row 3 is the sole part of the offset matrix used here.
    point = (point + item.offset_matrix.GetRow(3)) * item.GetScale();
    // The order z, x, y has to match the items' default rotation order; any other order gives a
    // different point once two angles are non-zero.
    turn(point.x, point.y, item.GetRotation().z);
    turn(point.y, point.z, item.GetRotation().x);
    turn(point.z, point.x, item.GetRotation().y);
    point += item.GetPosition();
    // The point is now in the space of the link, so the same steps are repeated there until an
    // item without a link is reached.
    return item.GetLink() ? CarryToWorld(*item.GetLink(), point) : point;
}

TEST_F(ItemTest, LazyMatricesAgreeWithTheChannelsAfterAnyEdits)
{
    // The fixed seed repeats the same run of edits, so the step number printed on failure can be
    // reached again.
    std::mt19937 random(4);
    std::uniform_real_distribution<float> value(-2, 2);
    const auto any_vector = [&] { return nVector{value(random), value(random), value(random)}; };

    // A deque does not move its elements when it grows at the end, so the items stay where they
    // were built.
    std::deque<nItem> items;
    for (int i = 0; i < 8; ++i)
        items.emplace_back(engine).offset_matrix.SetRow(3, any_vector(), true);
    const auto any_item = [&] { return &items[random() % items.size()]; };

    for (int step = 0; step < 5000; ++step) {
        nItem& edited = *any_item();
        switch (random() % 5) {
        case 0: edited.SetPosition(any_vector()); break;
        case 1: edited.SetRotation(any_vector()); break;
        // The factor lies between 0.75 and 1.25 and is the same on all axes, so the matrices stay
        // invertible and eight nested scales do not swamp the tolerance.
        case 2: edited.SetScale(nVector(1, 1, 1) * (1 + value(random) / 8)); break;
        // The link may be the item itself or one of its descendants. SetLink has to prevent a
        // loop, or CarryToWorld would never return.
        case 3: edited.SetLink(any_item()); break;
        default: edited.SetLink(random() % 3 ? any_item() : nullptr);
        }

        // One item is read per step, so the others can gather several edits before their cached
        // matrices are asked for.
        nItem& read = *any_item();
        const nVector point = any_vector();
        const nVector expected = CarryToWorld(read, point);
        // Either getter may be the first to be called after an edit, so the inverse cannot rely on
        // the world matrix having been refreshed.
        if (random() % 2)
            ASSERT_TRUE(Near(point * read.GetMatrix(), expected, 1e-3f)) << step;
        else
            ASSERT_TRUE(Near(expected * read.GetInverseMatrix(), point, 1e-3f)) << step;
    }
}

TEST_F(ItemTest, MarkingReachesTheWholeSubtreeAndNothingElse)
{
    nItem sibling(engine), last_child(engine), grandchild(engine);
    item.SetLink(&parent);
    sibling.SetLink(&parent);
    child.SetLink(&item);
    last_child.SetLink(&item);
    grandchild.SetLink(&child);
    // Asking for the inverse brings both matrices up to date and so clears both dirty flags across
    // the tree.
    for (nItem* each : {&parent, &item, &sibling, &child, &last_child, &grandchild})
        each->GetInverseMatrix();

    // Linking to the present parent or to itself changes nothing and must not mark the item
    // either.
    item.SetLink(&parent);
    item.SetLink(&item);
    EXPECT_EQ(item.flags.word, 0u);

    item.SetScale({1, 2, 3});
    std::vector<nItem*> visited;
    item.ForEachDescendant([&](nItem& each) {
        visited.push_back(&each);
        EXPECT_EQ(each.flags.word, nItem::WorldDirty | nItem::InverseDirty);
    });
    // The walk goes depth first, in the order of linking, and leaves out the item it starts from.
    EXPECT_EQ(visited, (std::vector{&child, &grandchild, &last_child}));
    EXPECT_EQ(parent.flags.word | sibling.flags.word, 0u);
}

TEST_F(ItemTest, ALinkCanPassOnOnlyThePositionOrNothing)
{
    parent.SetPosition({10, 0, 0});
    parent.SetRotation({0, 0, quarter_turn});
    item.SetLink(&parent);
    item.SetPosition({1, 0, 0});
    item.SetScale({5, 5, 5});
    item.flags.Add(nItem::LinkOnlyPosition);
    // The parent's quarter turn takes (1, 0, 0) to (0, 1, 0) and its position adds 10 along x. The
    // turn does not reach the item's axes, and its own scale of 5 is absent as well.
    EXPECT_TRUE(Near(item.GetMatrix(), nMatrix4::TranslationMatrix({10, 1, 0})));

    item.link_ignored = true;
    // Without the link the item's own channels count in full: (0, 1, 0) times 5, plus (1, 0, 0).
    EXPECT_TRUE(Near(nVector(0, 1, 0) * item.GetMatrix(), nVector(1, 5, 0)));
}

TEST_F(ItemTest, LinkingUnderADescendantLiftsThatBranchFirst)
{
    LogCapture log;
    nItem grandchild(engine);
    item.SetLink(&parent);
    child.SetLink(&item);
    grandchild.SetLink(&child);

    // The chain parent, item, child, grandchild would close into a loop. The child, whose branch
    // holds the new link, is moved to the item's old parent first, giving parent, child,
    // grandchild, item.
    item.SetLink(&grandchild);
    EXPECT_EQ(ChildrenOf(parent), std::vector{&child});
    EXPECT_EQ(ChildrenOf(grandchild), std::vector{&item});
    EXPECT_TRUE(item.GetChildren().IsEmpty());
    EXPECT_TRUE(item.IsLinkedTo(&parent));
    EXPECT_FALSE(child.IsLinkedTo(&item));
    EXPECT_EQ(log.Count("Deadlock detected"), 1);
}

TEST_F(ItemTest, ADestroyedItemLeavesNoLinksBehind)
{
    auto middle = std::make_unique<nItem>(engine);
    middle->SetLink(&parent);
    middle->SetPosition({1, 2, 3});
    item.SetLink(middle.get());
    child.SetLink(middle.get());
    // Leaves the child with a cached matrix that includes (1, 2, 3), so the identity expected
    // below requires the destructor to mark it.
    child.ComputeMatrix();

    middle.reset();
    EXPECT_TRUE(parent.GetChildren().IsEmpty());
    EXPECT_EQ(item.GetLink(), nullptr);
    EXPECT_EQ(child.GetInverseMatrix(), nMatrix4::static_identity);
}

TEST_F(ItemTest, AnAimedItemKeepsFacingItsTargetHoweverOftenItIsAsked)
{
    const nVector target(4, 6, -3);
    parent.SetRotation({0.3f, 1.0f, -0.7f});
    item.SetPosition({1, 2, 3});
    item.SetScale({2, 2, 2});
    item.SetTarget(&target);

    // Runs once as a root and once under a turned parent, since the target is given in world space
    // and must not be turned along with the link.
    for (nItem* link : {static_cast<nItem*>(nullptr), &parent}) {
        item.SetLink(link);
        const nMatrix4 first = item.GetMatrix();
        const nVector to_target = target - first.GetTranslation();
        // Row 2 is the item's z axis in the world; it points at the target and has the length of
        // the scale, 2.
        EXPECT_TRUE(Near(first.GetRow(2), to_target.Normalize() * 2));
        // The x axis stays level, so aiming adds no roll.
        EXPECT_NEAR(first.GetRow(0).y, 0, 1e-5f);
        EXPECT_EQ(item.GetMatrix(), first);
        // Seen from the item, the target lies straight ahead, at half the distance because the
        // scale of 2 is undone.
        EXPECT_TRUE(Near(target * item.GetInverseMatrix(), nVector(0, 0, to_target.Len() / 2)));
    }

    item.SetLink(nullptr);
    item.SetTarget(nullptr);
    // Dropping the target brings back the rest orientation, so aiming has not altered the rotation
    // channel.
    EXPECT_TRUE(Near(item.GetMatrix().GetRow(2), nVector(0, 0, 2)));
}

TEST_F(ItemTest, ChangingTheMethodCarriesOverTheOrientationLastComputed)
{
    const nVector angles(0.3f, -0.8f, 1.1f);
    item.SetRotation(angles);
    const nMatrix4 turned = item.GetMatrix();

    item.SetRotation({}); // Never computed, so never converted.
    // The conversion starts from the orientation in the last computed matrix, so the zero rotation
    // just set is lost and all three forms describe the first angles.
    for (Method method : {Method::Quaternion, Method::Matrix, Method::Euler}) {
        item.SetOrientationMethod(method);
        EXPECT_TRUE(Near(item.GetMatrix(), turned));
    }
    EXPECT_TRUE(Near(item.GetRotation(), angles));
}

TEST_F(ItemTest, AGivenMatrixLastsOnARootOnlyWhenExternalOrReplayed)
{
    const nMatrix4 given = nMatrix4::TranslationMatrix({7, 0, 0});
    item.SetMatrix(given);
    // A root in the default method rebuilds its matrix from the channels, so the given one is gone
    // at the next request.
    EXPECT_EQ(item.GetMatrix(), nMatrix4::static_identity);

    child.SetLink(&item);
    // The child now holds a cached matrix, so SetMatrix has to mark it for the given matrix to
    // show there.
    child.ComputeMatrix();
    item.replay_lock = true;
    item.SetMatrix(given);
    EXPECT_EQ(child.GetMatrix(), given);

    item.replay_lock = false;
    item.SetOrientationMethod(Method::External);
    // Under External the channels are ignored: moving the item leaves the given matrix in force,
    // and the inverse is taken from it.
    item.SetPosition({1, 1, 1});
    EXPECT_EQ(item.GetMatrix(), given);
    EXPECT_TRUE(Near(item.GetInverseMatrix().GetTranslation(), nVector(-7, 0, 0)));
}

TEST_F(ItemTest, ASnapshotBecomesTheLocalMatrixAndTheChannels)
{
    parent.SetPosition({10, 0, 0});
    parent.SetRotation({0, 0, quarter_turn});
    item.SetLink(&parent);
    const nMatrix4 world = nMatrix4::TransformationMatrix({10, 1, 0}, nVector(0.2f, 0.4f, 0.6f), {1, 2, 3});

    // The world matrix is divided by that of the parent: (10, 1, 0) minus (10, 0, 0), turned back
    // a quarter, gives the local (1, 0, 0).
    item.SnapshotTransformation(world);
    EXPECT_TRUE(Near(item.GetPosition(), nVector(1, 0, 0)));
    // Both methods must give the same result, so the snapshot's orientation has to carry over to
    // the angles and the quaternion alike.
    for (Method method : {Method::Euler, Method::Quaternion}) {
        item.SetOrientationMethod(method);
        EXPECT_TRUE(Near(item.GetMatrix(), world));
    }

    // With both switches on, the identity counts as relative to the parent and the channels are
    // left alone. The parent's matrix therefore shows until the item is marked, after which the
    // channels restore the earlier world matrix.
    item.SnapshotTransformation(nMatrix4::static_identity, true, true);
    EXPECT_TRUE(Near(item.GetMatrix(), parent.GetMatrix()));
    item.MarkTransformationDirty();
    EXPECT_TRUE(Near(item.GetMatrix(), world));
}

} // namespace
