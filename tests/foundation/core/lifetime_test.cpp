/*
 * Tests the two helpers that deal with the end of an object's life: weak references that turn
 * null, and deletions that wait for the outermost event scope.
 */
#include "foundation/core/deferred_delete.h"
#include "foundation/core/weak_ref.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Moves nWeakTarget away from the start of Thing, so a reference that mixed up the two addresses
// would fail.
struct Padding {
    long filler = 0;
};

struct Thing : Padding, nWeakTarget {
    int value = 0;
};

TEST(WeakRef, FollowsTheObjectNotItsValue)
{
    auto thing = std::make_unique<Thing>();
    const ntWeakRef<Thing> first = thing.get();
    ntWeakRef<Thing> second;
    second = first;
    Thing copy = *thing;
    const ntWeakRef<const Thing> to_copy = &copy;
    copy = *thing;
    EXPECT_EQ(second.Get(), thing.get());

    thing.reset();
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(to_copy.Get(), &copy);

    copy.InvalidateWeakRefs();
    EXPECT_FALSE(to_copy);
}

struct Mortal {
    ~Mortal()
    {
        // Queues a further deletion while the queue may be running: b adds d behind c, which gives
        // "abcd". Deleting d at once would put it before b.
        DeleteWhenIdle(std::move(dependant));
        obituaries += name;
    }

    std::string& obituaries;
    char name;
    std::unique_ptr<Mortal> dependant;
};

TEST(DeferredDelete, WaitsForTheOutermostScopeAndKeepsOrder)
{
    std::string obituaries;
    const auto make = [&](char name, std::unique_ptr<Mortal> dependant = nullptr) {
        return std::unique_ptr<Mortal>(new Mortal{obituaries, name, std::move(dependant)});
    };

    DeleteWhenIdle(make('a'));
    {
        const nEventScope outer;
        {
            const nEventScope inner;
            DeleteWhenIdle(make('b', make('d')));
        }
        DeleteWhenIdle(make('c'));
        EXPECT_EQ(obituaries, "a");
    }
    EXPECT_EQ(obituaries, "abcd");
}

} // namespace
