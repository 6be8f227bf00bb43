/*
 * Checks that an nItemList keeps its order through removals, repeated additions and clearing, and
 * that a running walk copes with such changes. The items belong to the scene; the list only refers
 * to them.
 */
#include "support/scene/scene_test.h"

namespace {

class ItemListTest : public SceneTest {
protected:
    ItemListTest()
    {
        for (const char* name : {"a", "b", "c", "d", "e", "f"})
            list.Add(*scene.AddObject(name));
    }

    nMItem& Item(const char* name) const { return *scene.Object(name); }

    /// The scene has no use for this role while no item has a script.
    nItemList list{nItemList::Role::Logic};
};

TEST_F(ItemListTest, ItemsKeepTheirPlacesWhenGapsAreClosed)
{
    for (const char* name : {"a", "b", "c", "e"})
        list.Remove(Item(name));
    EXPECT_EQ(Names(list), "d f");

    // The item is already listed, so it is neither doubled nor moved.
    list.Add(Item("f"));
    list.Add(Item("a"));
    list.Remove(Item("d"));
    list.Remove(Item("b"));
    EXPECT_EQ(Names(list), "f a");

    list.Clear();
    list.Add(Item("c"));
    list.Add(Item("d"));
    // Clear must also make the items forget their places, or this removal could hit another entry.
    list.Remove(Item("f"));
    list.Add(Item("a"));
    EXPECT_EQ(Names(list), "c d a");
    EXPECT_EQ(list.GetCount(), 3);
}

TEST_F(ItemListTest, AWalkKeepsItsPositionWhileOthersSeeTheListChange)
{
    std::vector<nMItem*> visited;
    for (nMItem* item : list) {
        visited.push_back(item);
        if (visited.size() != 3)
            continue;
        for (const char* name : {"a", "b", "c", "d", "f"})
            list.Remove(Item(name));
        list.Add(Item("a"));
        list.SortByCreation();
        EXPECT_EQ(Names(list), "e a");
    }
    // The re-added "a" lands behind the walk's position and is visited twice. The sort waits until
    // the walk is over.
    EXPECT_EQ(Names(visited), "a b c e a");
    EXPECT_EQ(Names(list), "a e");
}

} // namespace
