/*
 * Checks how command lists written as text are parsed and then run frame by frame. The fixture
 * defines four commands whose ids are letters, the manager turns a text into entries on a unit,
 * and updates with a fixed time step execute them. Each executed letter lands in a trace, so a
 * whole schedule compares as one string.
 */
#include "engine/ace.h"

#include <gmock/gmock.h>

#include <map>

namespace {

using testing::ElementsAre;

class RecordingUnit : public nACEUnit {
public:
    bool ExecCommand(nACECommand* command, float dt) override
    {
        // Negative ids are reserved for built-in commands. They go to the base class and leave no
        // letter in the trace.
        if (command->id < 0)
            return nACEUnit::ExecCommand(command, dt);
        trace += static_cast<char>(command->id);
        seconds[static_cast<char>(command->id)] += dt;
        return true;
    }

    std::string trace;
    std::map<char, float> seconds;
};

class ACETest : public testing::Test {
protected:
    ACETest()
    {
        manager.DefineACECommand("a", 'a', 0);
        manager.DefineACECommand("b", 'b', 0);
        manager.DefineACECommand("fade", 'f', 1);
        manager.DefineACECommand("move", 'm', 3);
    }

    /// The commands that run in each frame, with a '.' behind it, until the list ends or `max_frames` have passed.
    std::string Play(const char* text, float dt, int max_frames = 100)
    {
        EXPECT_GT(manager.LoadACECommandList(text, &unit), 0) << text;
        unit.trace.clear();
        // A looping list does not end by itself, so the frame limit is what stops it.
        for (int frame = 0; frame < max_frames && unit.IsRunningCommands(); ++frame) {
            nACEManager::UpdateACEUnit(&unit, dt);
            unit.trace += '.';
        }
        return unit.trace;
    }

    nACEManager manager;
    RecordingUnit unit;
};

TEST_F(ACETest, ReadsCommandsBetweenComments)
{
    // A semicolon adds a barrier entry and a plus sign adds none, so move, fade and barrier make
    // 3.
    ASSERT_EQ(manager.LoadACECommandList(" /* up */ move 2.5 ,1,-2 , 0.5+// and out\nfade\t-1, 1;", &unit), 3);

    const auto commands = unit.GetCommands();
    EXPECT_EQ(commands[0].id, 'm');
    EXPECT_EQ(commands[0].duration, 2.5f);
    EXPECT_THAT(commands[0].arguments, ElementsAre(1, -2, 0.5f));
    EXPECT_EQ(commands[1].duration, 0.001f);
    EXPECT_THAT(commands[1].arguments, ElementsAre(1, 0, 0));
    EXPECT_EQ(commands[2].id, nACECommand::Barrier);
}

TEST_F(ACETest, CountsEntriesAndRunsNothingOfAFaultyList)
{
    const std::pair<const char*, int> cases[] = {
        {"", 0},         {"nop 1;", 2},     {"nop 1+", 1},   {"nop;", 2},
        {"nop -1;", 2},  {"a 1 + b 1;", 3}, {"nop", -1},     {"nop 1", -1},
        {"jump 1;", -1}, {"A 1;", -1},      {"a 1;;", -1},   {"a 1; fade 1;", -1},
        {"a 1, 2;", -1}, {"fade 1 2;", -1}, {"fade 1,", -1}, {"move 1, 1, 2, 3, 4;", -1},
    };
    for (const auto& [text, count] : cases) {
        // A valid list is loaded first, so an idle unit afterwards proves that the next text threw
        // it out.
        manager.LoadACECommandList("a 1;", &unit);
        EXPECT_EQ(manager.LoadACECommandList(text, &unit), count) << text;
        EXPECT_EQ(unit.IsRunningCommands(), count > 0) << text;
    }

    manager.LoadACECommandList("a 1;", &unit);
    EXPECT_EQ(manager.LoadACECommandList(nullptr, &unit), -1);
    EXPECT_TRUE(unit.IsRunningCommands());
}

TEST_F(ACETest, NegativeIdsAreReservedAndTheFirstDefinitionCounts)
{
    EXPECT_FALSE(manager.DefineACECommand("c", -5, 0));
    EXPECT_EQ(manager.LoadACECommandList("c 1;", &unit), -1);
    EXPECT_TRUE(manager.DefineACECommand("a", 'z', 0));
    EXPECT_EQ(Play("a 1;", 1), "a.");
}

TEST_F(ACETest, RunsGroupsInTurnAndLoops)
{
    EXPECT_EQ(Play("a 1 + b 0.5; b 0.25+", 0.25f), "ab.ab.a.a.b.");
    EXPECT_EQ(Play("a 0; nop 0.5; b 0;", 0.25f), "a...b.") << "a duration of 0 runs once";
    // Going back lands on the loop entry itself, and both entries take a frame without a letter,
    // hence two empty frames between rounds.
    EXPECT_EQ(Play("b 0; loop 0; a 0.5; next 0;", 0.25f, 9), "b..a.a...a.a..");
    EXPECT_EQ(Play("loop 0 + a 0.5; b 9 + next 9;", 0.25f, 6), "a.a.b.a.a.b.") << "next cuts its group short";
    EXPECT_EQ(Play("a 0; next 0; b 0;", 0.25f), "a..") << "there is no loop to go back to";
}

TEST_F(ACETest, SlicesAddUpToEachDuration)
{
    Play("a 0.73 + b 0.2; fade 1.111, 0;", 1 / 60.0f, 1000);
    // At 60 frames a second, 0.73 ends within the 44th frame. Its slice must be cut to about
    // 0.013, as 44 full slices would add up to 0.733.
    EXPECT_NEAR(unit.seconds['a'], 0.73f, 0.001f);
    EXPECT_NEAR(unit.seconds['b'], 0.2f, 0.001f);
    EXPECT_NEAR(unit.seconds['f'], 1.111f, 0.001f);
}

} // namespace
