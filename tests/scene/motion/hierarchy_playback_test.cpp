/*
 * Starts a hierarchy motion on a set of bones and checks which bones take part: those with a
 * managed item and a motion at the same index.
 */
#include "scene/motion/hierarchy_motion.h"
#include "support/foundation/nml_text.h"
#include "support/scene/scene_test.h"

namespace {

using HierarchyPlaybackTest = SceneTest;

TEST_F(HierarchyPlaybackTest, EachManagedBonePlaysItsOwnMotion)
{
    nHierarchyMotion walk;
    ASSERT_TRUE(ReadFromText(walk, "<HierarchyMotion=<Count=4><Entry=<Index=0><Motion>><Entry=<Index=1><Motion>>"
                                   "<Entry=<Index=2><Motion>>>"));
    nItem unmanaged(engine);
    nMObject* leg = scene.AddObject("leg");
    nMObject* tail = scene.AddObject("tail");
    nHierarchy bones;
    bones.Allocate(5);
    bones.SetItem(1, &unmanaged);
    bones.SetItem(2, leg);
    // Index 4 lies past the four entries of the motion, so the tail gets nothing. Bone 1 has a
    // motion but a plain nItem, and bone 0 has no item.
    bones.SetItem(4, tail);

    SetHierarchyMotion(bones, &walk, 0.5f, 2, 3);
    SetHierarchyMotionClockScale(bones, -1);
    const nMotionSlot& slot = leg->slots[0];
    EXPECT_EQ(slot.motion, walk.GetMotion(2));
    EXPECT_EQ((std::array{slot.fade_duration, slot.weight, slot.time, slot.speed}), (std::array{0.5f, 2.f, 3.f, -1.f}));
    EXPECT_EQ(tail->slots[0].motion, nullptr);

    StopAllHierarchyMotion(bones);
    EXPECT_EQ(slot.motion, nullptr);
}

} // namespace
