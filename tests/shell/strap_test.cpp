/*
 * Checks when the strap notice ends, what it shows and what a damaged picture does to it. The
 * first two tests go through Run, which queues timed button events and then blocks in StrapLoop
 * until the notice is over, so anything that must happen meanwhile is set up beforehand.
 */
#include "platform/input/events_file.h"
#include "platform/os/interrupt.h"
#include "shell/strap.h"
#include "support/shell/shell_test.h"
#include "texture/tpl.h"

namespace {

constexpr GXColor red{255, 0, 0, 255};
constexpr GXColor blue{0, 0, 255, 255};

class StrapTest : public ShellTest {
protected:
    StrapTest() : ShellTest({.settings = {.language = SC_LANG_GERMAN, .widescreen = true}}) {}

    /// Runs the notice with events whose times count from its start, and returns how many milliseconds it took.
    static double Run(std::string_view events)
    {
        const OSTime start = OSGetTime();
        console::ParsedEvents parsed = console::ParseEvents(events);
        for (console::Event& event : parsed.events)
            event.time += start;
        console::PlayEvents(std::move(parsed.events));
        StrapLoop(0);
        return static_cast<double>(OSTicksToMilliseconds(OSGetTime() - start));
    }
};

TEST_F(StrapTest, OnlySomeButtonsSkipItAndOnlyAfterASecondAndAHalf)
{
    const std::pair<const char*, int> cases[] = {
        {"1400 press 0 a\n1401 release 0 a\n1600 press 0 left\n1601 release 0 left", 2100},
        {"0 press 2 2\n1900 release 2 2", 2000},
        {"1600 press 0 home\n1600 press 0 c\n1600 press 0 z\n20800 press 0 a", 21000},
    };
    for (const auto& [events, length] : cases) {
        // Accepts up to 60 ms more than the length, so 2100 to 2160 in the first case: the press
        // at 1400 comes too early, and the one at 1600 ends the notice 500 ms later.
        EXPECT_NEAR(Run(events), length + 30, 30) << events;
        EXPECT_FALSE(Wii::Strap);
    }
}

TEST_F(StrapTest, ThePictureOfTheLanguageFadesInUprightAndKeepsItsWidth)
{
    const auto top_left_red = [](unsigned x, unsigned y) { return x < 152 && y < 114 ? red : blue; };
    files.Put("res/straps/strapA_German.tpl", TplFile({PaintTplImage(304, 228, top_left_red)}));
    console::TvPicture half, full;
    // The alarms go off while Run blocks, the first in the middle of the fade, when red over white
    // is still pink.
    console::Alarm look_early([&] { half = console::ReadTv(); });
    console::Alarm look_late([&] { full = console::ReadTv(); });
    look_early.Set(OSGetTime() + OSMillisecondsToTicks(275));
    look_late.Set(OSGetTime() + OSMillisecondsToTicks(1000));
    Run("0 press 0 a");

    EXPECT_THAT(half.At(200, 100), LooksLike({255, 128, 128}, 20));
    // Red fills one corner only, so a flipped picture would fail. The whole picture is centred: 86
    // + 468 + 86 = 640.
    EXPECT_THAT(FindPatch(full, red, 100), Spans(86, 0, 320, 228));
    EXPECT_THAT(FindPatch(full, blue, 100), Spans(86, 0, 554, 456));
    EXPECT_THAT(full.At(5, 5), LooksLike({255, 255, 255}));
}

TEST_F(StrapTest, ADamagedPictureLeavesTheScreenWhite)
{
    files.Put("res/straps/strapA_German.tpl", SolidTplFile(red).substr(0, 70));
    WIIWareStrap strap;
    strap.Init();
    strap.Draw(false);
    EXPECT_EQ(FindPatch(Show(), {255, 255, 255}).count, 640 * 456);
}

} // namespace
