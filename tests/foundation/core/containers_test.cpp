/*
 * Exercises the intrusive and value lists, the owning array and the quicksort. Counted entries
 * reveal who deletes what, and the value list is checked mainly through walks whose list changes
 * under them, by fixed cases and by random changes compared with a plain vector. The sort is held
 * against a simple reference implementation, because the order of equal keys matters as much as
 * the order of the keys.
 */
#include "foundation/core/array.h"
#include "foundation/core/sort.h"
#include "foundation/core/value_list.h"
#include "support/foundation/log_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using Values = std::vector<int>;

/// Counts how many of its kind are alive.
struct Counted : nLinkedListEntryId, nArrayEntry {
    // The increment yields the caller's counter itself, so the reference binds to it and the
    // destructor counts down the same variable. The counter must outlive the entry.
    Counted(const char* entry_name, int& counter) : alive(++counter) { name = entry_name; }
    ~Counted() override { --alive; }

    int& alive;
};

std::string Names(const nLinkedList& list)
{
    std::string forwards;
    for (const Counted* entry : list.Each<Counted>())
        forwards += entry->name;

    std::string backwards;
    // Inserting at the front turns the backward walk into forward order, so a broken link in
    // either direction shows up as a difference. The count check relies on names of one character.
    for (const nLinkedListEntry* entry = list.GetTail(); entry; entry = entry->GetPreviousEntry())
        backwards.insert(0, static_cast<const Counted*>(entry)->name);
    EXPECT_EQ(forwards, backwards);
    EXPECT_EQ(std::ssize(forwards), list.GetCount());
    return forwards;
}

ntLinkedList<int> ListOf(const Values& values)
{
    ntLinkedList<int> list;
    for (const int value : values)
        list.Append(value);
    return list;
}

Values ValuesOf(const ntLinkedList<int>& list)
{
    return {list.begin(), list.end()};
}

TEST(LinkedList, LinksEachEntryOnce)
{
    int alive = 0;
    Counted a("a", alive), b("b", alive), c("c", alive), d("d", alive), stranger("x", alive);
    // The entries live on the stack, so the list must not own them.
    nLinkedListId list(nLinkedList::Ownership::NotOwner);
    list.Add(&c);
    list.Add(&b, false);
    EXPECT_EQ(list.Before(&a, &b), &a);
    EXPECT_EQ(list.After(&d, &c), &d);

    // Adding a linked entry again returns it and leaves it in place, whereas Before refuses one.
    // After refuses an anchor that isn't in the list.
    EXPECT_EQ(list.Add(&b), &b);
    EXPECT_EQ(list.Before(&d, &a), nullptr);
    EXPECT_EQ(list.After(&stranger, &stranger), nullptr);
    EXPECT_FALSE(list.Extract(&stranger));
    EXPECT_EQ(Names(list), "abcd");

    LogCapture log;
    EXPECT_EQ(list.Get(2), &c);
    EXPECT_EQ(list.Find("d", true), &d);
    EXPECT_EQ(list.Find("x"), nullptr);
    EXPECT_EQ(log.GetText(), "");
    EXPECT_EQ(list.Get(4), nullptr);
    EXPECT_EQ(list.Find("x", true), nullptr);
    EXPECT_TRUE(log.Contains("out of bound linked list access.\n"));
    EXPECT_TRUE(log.Contains("LListID failed to find 'x'.\n"));
}

TEST(LinkedList, OnlyAnOwnerDeletes)
{
    int alive = 0;
    {
        nLinkedList owner;
        nLinkedList borrower(nLinkedList::Ownership::NotOwner);
        Counted* a = owner.Add(std::make_unique<Counted>("a", alive));
        Counted* b = owner.Add(std::make_unique<Counted>("b", alive));
        Counted* c = owner.Add(std::make_unique<Counted>("c", alive));

        // Adding an entry to another list takes it out of the first. The borrower then deletes
        // nothing, so all three stay alive.
        borrower.Add(a);
        EXPECT_EQ(Names(owner), "bc");
        borrower.DeleteAll(true);
        EXPECT_EQ(alive, 3);

        owner.Add(a);
        EXPECT_TRUE(owner.Delete(b));
        // An entry deleted directly unlinks itself, so the owner doesn't delete it a second time
        // at the end of the scope.
        delete c;
        EXPECT_EQ(Names(owner), "a");
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}

TEST(ValueList, AddsAndRemovesByValueAndByHandle)
{
    ntLinkedList<int> list = ListOf({2, 4});
    auto* const two = list.GetHead();
    // A value already present isn't added again but gives back its handle; the third argument of
    // the next call allows the duplicate, which goes to the tail.
    EXPECT_EQ(list.Add(2), two);
    list.Add(2, true, true);
    list.Add(0, false);
    list.Prepend(1, two);
    list.Append(3, two);
    EXPECT_EQ(ValuesOf(list), (Values{0, 1, 2, 3, 4, 2}));

    ntLinkedList<int> other = list;
    // The copy has entries of its own, so a handle from the original means nothing to it.
    EXPECT_FALSE(other.Erase(two));
    EXPECT_TRUE(list.Erase(two));
    EXPECT_TRUE(list.Remove(4));
    EXPECT_EQ(ValuesOf(other), (Values{0, 1, 2, 3, 4, 2}));
    EXPECT_EQ(ValuesOf(list), (Values{0, 1, 3, 2}));

    ntLinkedList<nString> names;
    names.Add("");
    names.Add("a");
    EXPECT_TRUE(names.Contains(nString("a")));
    EXPECT_FALSE(names.Contains(nString()));
}

TEST(ValueList, APoolAllowsRemovingWhatItReturnedAndThenRestarts)
{
    ntLinkedList<int> list = ListOf({1, 2, 3});
    ntLinkedListPool<int> pool;
    Values visited;
    // Pool returns 0 at the end, which also ends the loop, so this pattern suits lists that hold
    // no 0. The pool must have moved on before the returned value is removed.
    while (const int value = list.Pool(pool)) {
        visited.push_back(value);
        if (value != 2)
            list.Remove(value);
    }
    EXPECT_EQ(visited, (Values{1, 2, 3}));
    EXPECT_EQ(list.Pool(pool), 2);
}

// Values only ever grow along the list, so the value due next is the first that is larger than the last one visited.
TEST(ValueList, NestedWalksVisitWhatIsAheadWhateverIsRemovedOrAppended)
{
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(1);
    for (int round = 0; round < 2000; ++round) {
        ntLinkedList<int> list = ListOf({1, 2, 3, 4});
        Values model = {1, 2, 3, 4};
        int largest = 4;

        const auto change = [&] {
            while (random() % 2 == 0) {
                if (random() % 3 == 0) {
                    // Numbers are never reused, so the model stays sorted and free of duplicates.
                    list.Append(model.emplace_back(++largest));
                } else if (!model.empty()) {
                    const int removed = model[random() % model.size()];
                    list.Remove(removed);
                    std::erase(model, removed);
                }
            }
        };
        const auto walk = [&](const auto& body) {
            int last = 0;
            for (const int value : list) {
                // With 2 visited last and {1, 3, 5} left in the model, 3 is due.
                const auto due = std::upper_bound(model.begin(), model.end(), last);
                ASSERT_TRUE(due != model.end() && *due == value) << "round " << round;
                last = value;
                body();
            }
            // Nothing larger may be left over, or the walk stopped too early.
            ASSERT_TRUE(model.empty() || model.back() <= last) << "round " << round;
        };
        // An ASSERT inside a lambda leaves just that lambda, so the failure has to be picked up
        // here to end the test. The inner walk changes the list while the outer one is paused on
        // an entry.
        ASSERT_NO_FATAL_FAILURE(walk([&] { walk(change); }));
    }
}

// At entry 2 the walk removes the entries of `removed`, then links 5 in front of `anchor` or at an end, and 6 behind 5.
TEST(ValueList, AWalkReachesWhatIsLinkedAheadOfTheEntryItRemoved)
{
    const struct {
        Values removed;
        int anchor; ///< 0: at the head; -1: at the tail.
        Values visited;
    } cases[] = {
        {{2}, 3, {1, 2, 5, 6, 3, 4}},    {{2, 3}, 4, {1, 2, 5, 6, 4}}, {{}, 3, {1, 2, 5, 6, 3, 4}},
        {{}, 2, {1, 2, 3, 4}},           {{2}, 1, {1, 2, 3, 4}},       {{2, 3, 4}, -1, {1, 2, 5, 6}},
        {{1, 2}, 0, {1, 2, 5, 6, 3, 4}}, {{1}, 0, {1, 2, 3, 4}},
    };
    // A removed entry leaves a gap, and what is linked into that gap counts as ahead. Removing 2
    // and linking in front of 3 gives 1 5 6 3 4, so the walk goes on with 5. If 2 stays and is
    // itself the anchor, 5 and 6 land behind the walk and are missed. The head is ahead only once
    // both 1 and 2 are gone.
    for (const auto& c : cases) {
        ntLinkedList<int> list = ListOf({1, 2, 3, 4});
        Values visited;
        for (const int value : list) {
            visited.push_back(value);
            if (value != 2)
                continue;
            for (const int removed : c.removed)
                list.Remove(removed);
            // Looked up after the removals, so the handle belongs to an entry that is still
            // linked.
            auto* const anchor = c.anchor > 0 ? list.Find(c.anchor) : nullptr;
            auto* const five = c.anchor < 0 ? list.Append(5) : list.Prepend(5, anchor);
            list.Append(6, five);
        }
        EXPECT_EQ(visited, c.visited) << testing::PrintToString(c.removed) << " " << c.anchor;
    }
}

TEST(ValueList, AWalkEndsWhenItsListIsDestroyed)
{
    auto list = std::make_unique<ntLinkedList<int>>(ListOf({1, 2, 3}));
    Values visited;
    // The pointer is dereferenced once per loop, at its start. After the reset both walks must end
    // without touching the list, hence 11 and 12 and nothing for outer 2.
    for (const int outer : *list) {
        for (const int inner : *list) {
            visited.push_back(10 * outer + inner);
            if (inner == 2)
                list.reset();
        }
    }
    EXPECT_EQ(visited, (Values{11, 12}));
}

TEST(ValueList, SortIsStableAndKeepsHandles)
{
    ntLinkedList<int> list = ListOf({31, 12, 30, 11, 20, 13});
    // This is the handle of 31. Finding it just before the tail shows that the sort relinks
    // entries instead of moving values between them.
    auto* const first = list.GetHead();
    list.Sort([](int a, int b) { return a / 10 < b / 10; });
    EXPECT_EQ(ValuesOf(list), (Values{12, 11, 13, 20, 31, 30}));
    EXPECT_EQ(list.GetTail()->GetPrevious(), first);
}

TEST(Array, GrowsOnlyWhenAllowedAndOwnsItsEntries)
{
    int alive = 0;
    {
        nArray array;
        while (array.GetCount() < nArray::default_capacity)
            ASSERT_TRUE(array.Add(new Counted("", alive), false));
        EXPECT_FALSE(array.Resize(64));
        EXPECT_FALSE(array.Resize(63));

        auto* const extra = new Counted("", alive);
        // A refused Add leaves the entry with the caller, which is why it can be offered again
        // below. Once accepted, it is deleted with the array.
        EXPECT_FALSE(array.Add(extra, false));
        EXPECT_EQ(array[64], nullptr);
        EXPECT_TRUE(array.Add(extra, true));
        EXPECT_EQ(array[64], extra);
        EXPECT_EQ(array.GetCapacity(), 132u);
    }
    EXPECT_EQ(alive, 0);
}

/// Quicksort around the middle entry, with no short cuts.
void PlainSort(std::span<nQuickSortEntry> entries)
{
    if (entries.size() < 2)
        return;
    // For keys 3 1 2 the pivot is 1: nothing is smaller, so it stays in front and {3, 2} is sorted
    // next. The comparison is strict, so ties and NaN stay on the right, and leaving out the pivot
    // makes each part shorter.
    std::swap(entries[0], entries[(entries.size() - 1) / 2]);
    std::size_t boundary = 0;
    for (std::size_t i = 1; i < entries.size(); ++i)
        if (entries[i].key < entries[0].key)
            std::swap(entries[++boundary], entries[i]);
    std::swap(entries[0], entries[boundary]);
    PlainSort(entries.first(boundary));
    PlainSort(entries.subspan(boundary + 1));
}

bool HasSmallerKey(const nQuickSortEntry& a, const nQuickSortEntry& b)
{
    return a.key < b.key;
}

// The order of ties decides what is drawn on top, so it must not move either.
TEST(Sort, OrdersByKeyAndBreaksTiesLikeThePlainAlgorithmEvenWithNaN)
{
    const float keys[] = {-INFINITY, -3.0f, -0.0f, 0.0f, 1.0f, 2.5f, 7.0f, INFINITY, NAN};
    std::mt19937 random(2);
    for (std::size_t count = 0; count < 200; ++count) {
        const bool with_nan = count % 2 == 1;
        std::vector<nQuickSortEntry> entries(count);
        for (std::size_t i = 0; i < count; ++i) {
            // NAN must stay last in the table: even counts draw from the first 8 keys and so never
            // get it. The two zeros compare equal and add further ties.
            entries[i].key = keys[random() % (std::size(keys) - !with_nan)];
            entries[i].index = i;
        }
        std::vector<nQuickSortEntry> expected = entries;
        PlainSort(expected);
        nSort::RecQuickSort(entries);

        // NaN has no place in an ordering, so with it just the comparison with PlainSort applies.
        // The index identifies an entry, which makes swapped ties visible.
        EXPECT_TRUE(with_nan || std::is_sorted(entries.begin(), entries.end(), HasSmallerKey));
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(entries[i].index, expected[i].index) << count;
    }
}

TEST(Sort, CopesWithAMillionEntriesOfFewKeys)
{
    std::vector<nQuickSortEntry> entries(1'000'000);
    // About 333,333 entries share each key. PlainSort would split off one pivot at a time from
    // such a run, taking some 55 billion comparisons and recursing as deep as the run is long, so
    // here just the order is checked.
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i].key = static_cast<float>(i % 3);
    nSort::RecQuickSort(entries);
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(), HasSmallerKey));
}

} // namespace
