#include "support/sample/sample_game.h"

#include "support/app/desktop.h"
#include "support/platform/sound_capture.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <optional>
#include <set>

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

constexpr GXColor lawn{131, 211, 104};
constexpr GXColor gem{240, 53, 143};
constexpr GXColor gold_text{255, 229, 102};
constexpr GXColor ink{42, 35, 86};
constexpr GXColor loading_text{61, 54, 120};
constexpr GXColor home_highlight{255, 184, 64};

constexpr int samples_per_millisecond = 32;

/// The amplitude of one pitch between two times of a recording that began at power-on.
double Amplitude(const Samples& sound, double hertz, int from, int to)
{
    std::complex<double> sum;
    for (int i = from * samples_per_millisecond; i < to * samples_per_millisecond; ++i)
        sum +=
            std::polar(1.0, 2 * std::numbers::pi * hertz * i / (1000 * samples_per_millisecond)) * (1.0 * sound.at(i));
    return 2 * std::abs(sum) / ((to - from) * samples_per_millisecond);
}

int Peak(const Samples& sound, int from, int to)
{
    int peak = 0;
    for (int i = from * samples_per_millisecond; i < to * samples_per_millisecond; ++i)
        peak = std::max(peak, std::abs(sound.at(i)));
    return peak;
}

/// The log's errors and warnings, but for the flash's word that there is no save yet.
std::vector<std::string> Complaints(const Outcome& outcome)
{
    std::vector<std::string> complaints;
    std::istringstream log(outcome.errors);
    for (std::string line; std::getline(log, line);)
        if ((line.starts_with("[!]") || line.starts_with("[*]")) && !line.ends_with("Open error: -12"))
            complaints.push_back(line);
    return complaints;
}

/// What the scripts printed, without the lines that depend on how the crates fall.
std::vector<std::string> Milestones(const Outcome& outcome)
{
    std::vector<std::string> printed = outcome.GetPrinted();
    std::erase_if(printed, [](const std::string& line) { return line == "crate" || line.starts_with("gem "); });
    return printed;
}

/// How far down the picture the marble is, from 0 to 1: the middle of its blue, in the middle third across.
double FindMarble(const console::TvPicture& picture)
{
    double sum = 0;
    int count = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = picture.width / 3; x < 2 * picture.width / 3; ++x) {
            if (const GXColor color = picture.At(x, y); color.b > 200 && color.r < 110) {
                sum += y;
                ++count;
            }
        }
    }
    return count > 0 ? sum / count / picture.height : -1;
}

class SampleGameTest : public testing::Test, public SampleGame {
protected:
    /// Plays with the log on, and expects a clean end.
    Outcome PlayUntil(int end, const std::string& events, Arguments options = {})
    {
        options.emplace_back("--log");
        Outcome outcome = Play(events + At(end, "power"), options);
        EXPECT_EQ(outcome.status, 0) << outcome.errors;
        EXPECT_THAT(Complaints(outcome), IsEmpty());
        return outcome;
    }

    Patch Find(std::string_view screenshot, GXColor color, int tolerance = 12) const
    {
        return FindPatch(GetScreenshot(screenshot), color, tolerance);
    }
};

/// The play-through up to its results, without the power-off that ends it.
std::string PlayToTheResults()
{
    std::string events = SampleGame::GetPlaythrough();
    const std::string power = At(SampleGame::power_time, "power");
    const std::size_t at = events.find(power);
    EXPECT_NE(at, std::string::npos) << "the play-through powers off at its time";
    return at == std::string::npos ? events : events.erase(at, power.size());
}

/// The play-through in a window, on the host's clock, where the start screen comes up later than headless.
Outcome PlayInAWindow(SampleGame& game)
{
    const Desktop desktop;
    EXPECT_TRUE(desktop.IsRunning());
    const std::unique_ptr<Process> program = game.Start(SampleGame::GetPlaythrough(), {"--log"}, Desktop::environment);
    return {program->Wait(), program->GetOutput(), program->GetErrors()};
}

TEST_F(SampleGameTest, ThePlaythroughPowersOffAFewSecondsAfterTheResults)
{
    for (const bool in_window : {false, true}) {
        SCOPED_TRACE(in_window ? "in a window" : "headless");
        SampleGame game;
        const Outcome run = in_window ? PlayInAWindow(game) : game.Play(GetPlaythrough(), {"--log"});
        EXPECT_EQ(run.status, 0);
        EXPECT_THAT(Milestones(run), ElementsAre(StartsWith("title"), "go", "checkpoint crates", "checkpoint sweeper",
                                                 "checkpoint mushrooms", "checkpoint planks", "checkpoint home",
                                                 StartsWith("finished")));
        EXPECT_THAT(run.errors, HasSubstr("POWERING DOWN"));
    }
}

TEST_F(SampleGameTest, IsPlayedToTheEndAndRemembersTheTime)
{
    // Then once more from the results, down the ramp into the crates, and back to the title.
    constexpr int again = results_time + 1500;
    const std::string play_again = Tap(again, "a") + At(again + 2200, "press 0 up") + At(again + 6700, "release 0 up") +
                                   Tap(again + 7000, "minus");
    const Outcome run = PlayUntil(again + 7500, PlayToTheResults() + play_again + R"(
        0 record sound.wav
        3100 screenshot title.png
        6200 screenshot home.png
        7000 screenshot start.png
        27400 screenshot results.png
    )");

    const std::vector<std::string> milestones = Milestones(run);
    ASSERT_THAT(milestones, ElementsAre("title, best time none", "go", "checkpoint crates", "checkpoint sweeper",
                                        "checkpoint mushrooms", "checkpoint planks", "checkpoint home",
                                        StartsWith("finished"), "go", "checkpoint crates", StartsWith("title")));
    EXPECT_THAT(run.GetPrinted(), Contains("crate"));
    EXPECT_THAT(run.GetPrinted(), Contains(StartsWith("gem 8 of")));
    const std::string& result = milestones[7];
    EXPECT_THAT(result, HasSubstr("finished in 0:19.")) << "the second in the HOME menu does not count";

    // The second race finds every gem and crate back in its place.
    const std::vector<std::string> printed = run.GetPrinted();
    const auto second_go = std::find(std::find(printed.begin(), printed.end(), "go") + 1, printed.end(), "go");
    ASSERT_GE(std::distance(second_go, printed.end()), 2);
    EXPECT_EQ(second_go[1], "gem 1 of 27");
    EXPECT_THAT(std::vector(second_go, printed.end()), Contains("crate"));

    EXPECT_GT(Find("title.png", ink).count, 10'000) << "the logo and the menu";
    EXPECT_GT(Find("home.png", home_highlight).count, 10'000);
    const console::TvPicture start = GetScreenshot("start.png");
    EXPECT_THAT(start.At(200, 370), LooksLike(lawn, 12));
    EXPECT_THAT(start.At(42, 44), LooksLike(gem, 25)) << "the gem counter's icon";
    EXPECT_GT(Find("results.png", gold_text).count, 500);

    const Samples sound = ReadRecording(GetPath("sound.wav")).left;
    EXPECT_EQ(Peak(sound, 0, 2000), 0);
    EXPECT_GT(Peak(sound, 2300, 3100), 2000) << "music at the title";
    EXPECT_EQ(Peak(sound, 5800, 6400), 0) << "none in the HOME menu";
    EXPECT_LT(Peak(sound, 0, results_time - 100), INT16_MAX) << "nothing clips";

    EXPECT_THAT(ReadHostFile(GetSavePath("banner.bin")), StartsWith("WIBN"));
    const std::string total = result.substr(result.rfind(' ') + 1);
    EXPECT_EQ(milestones.back(), "title, best time " + total) << "giving up keeps the record";
    EXPECT_THAT(PlayUntil(2400, skip_notice).GetPrinted(), ElementsAre("title, best time " + total));
}

TEST_F(SampleGameTest, ShowsADamagedSaveDeletesItAndKeepsTheNextRecord)
{
    // A whole save of a time that the play-through beats.
    std::string whole = "<NML=1.0>\n<Metafile000=\n\t<Best=700>\n>\n";
    whole.resize(1024, ' ');
    const struct {
        const char* damage;
        std::string save;
        std::optional<std::string> banner;
    } cases[] = {
        {"a save cut short", whole.substr(0, 512), std::nullopt},
        {"an empty banner", whole, ""},
        {"a banner too long", whole, std::string(50'000, 'x')},
    };
    for (const auto& [damage, save, banner] : cases) {
        SCOPED_TRACE(damage);
        SampleGame game;
        WriteHostFile(game.GetSavePath("savefile.dat"), save);
        if (banner)
            WriteHostFile(game.GetSavePath("banner.bin"), *banner);

        const Outcome run = game.Play(PlayToTheResults() + At(results_time + 500, "power"), {"--log"});
        EXPECT_EQ(run.status, 0);
        const std::vector<std::string> printed = run.GetPrinted();
        EXPECT_THAT(printed, Contains("Le fichier de Kestrova est inutilisable car ses données sont endommagées."))
            << "the console's words, which the player is shown";
        ASSERT_THAT(printed, testing::Not(IsEmpty()));
        const std::string& result = printed.back();
        ASSERT_THAT(result, StartsWith("finished"));
        const std::string total = result.substr(result.rfind(' ') + 1);

        EXPECT_EQ(ReadHostFile(game.GetSavePath("savefile.dat")).size(), 1024u);
        EXPECT_EQ(ReadHostFile(game.GetSavePath("banner.bin")).size(), 24736u + 4 * 4608);
        const Outcome next = game.Play(skip_notice + At(2400, "power"), {"--log"});
        EXPECT_THAT(next.GetPrinted(), ElementsAre("title, best time " + total)) << "the record is kept, and no error";
    }
}

TEST_F(SampleGameTest, TurnsTheMusicOffAndSurvivesAFall)
{
    const std::string menu = Tap(2300, "down") + Tap(2400, "a") + Tap(2500, "up") + Tap(3000, "a");
    const std::string backwards = At(5200, "stick 0 0 -1") + At(6400, "stick 0 0 0") + Tap(7800, "minus");
    const Outcome run = PlayUntil(8000, skip_notice + At(0, "record sound.wav") + menu + backwards);

    EXPECT_THAT(run.GetPrinted(), ElementsAre(StartsWith("title"), "go", "fell", StartsWith("title")));

    // The countdown's second beep is a C, with silence before it.
    const Samples sound = ReadRecording(GetPath("sound.wav")).left;
    EXPECT_EQ(Peak(sound, 3630, 3680), 0);
    EXPECT_GT(Amplitude(sound, 523.25, 3770, 3850), 4000);
    EXPECT_LT(Amplitude(sound, 587.33, 3770, 3850), 1000);
}

TEST_F(SampleGameTest, HopsOnlyOnceTheRaceIsOn)
{
    // Play at 2.3 s, and the countdown takes 2.1 s. The camera follows a hop slowly, so the marble rises in the
    // picture.
    const std::string events = skip_notice + Tap(2300, "a") + Tap(3500, "a") + At(3750, "screenshot countdown.png") +
                               At(4400, "screenshot still.png") + Tap(4700, "a") + At(4950, "screenshot hop.png") +
                               At(5700, "screenshot landed.png");
    EXPECT_THAT(PlayUntil(5800, events).GetPrinted(), ElementsAre(StartsWith("title"), "go"));

    const double still = FindMarble(GetScreenshot("still.png"));
    ASSERT_GT(still, 0.5) << "the marble, below the middle";
    EXPECT_NEAR(FindMarble(GetScreenshot("countdown.png")), still, 0.01) << "no hop before the start";
    EXPECT_LT(FindMarble(GetScreenshot("hop.png")), still - 0.05);
    EXPECT_NEAR(FindMarble(GetScreenshot("landed.png")), still, 0.04);
}

TEST_F(SampleGameTest, RepeatsExactlyOnAWidePalTv)
{
    // Far enough for the crates to fly.
    const std::string events = skip_notice + Tap(2300, "a") + At(2400, "press 0 up") + At(0, "record sound.wav") +
                               At(7800, "screenshot crates.png");
    const auto play = [&] {
        const Outcome run = PlayUntil(7900, events, {"--tv", "pal", "--widescreen", "--language", "de"});
        EXPECT_THAT(run.GetPrinted(), Contains("crate"));
        return std::array{run.errors, ReadHostFile(GetPath("crates.png")), ReadHostFile(GetPath("sound.wav"))};
    };
    const auto first = play();
    EXPECT_TRUE(play() == first);

    const console::TvPicture picture = GetScreenshot("crates.png");
    ASSERT_EQ(picture.width, 854);
    EXPECT_THAT(picture.At(42, 44), LooksLike(gem, 25)) << "the counter keeps to the screen's edge";
}

TEST_F(SampleGameTest, SpeaksSixLanguages)
{
    std::set<std::string> notices;
    std::set<std::string> titles;
    for (const char* language : {"en", "fr", "es", "de", "it", "nl"}) {
        SCOPED_TRACE(language);
        const std::string looks =
            At(1000, "screenshot notice.png") + At(2140, "screenshot loading.png") + At(2650, "screenshot title.png");
        PlayUntil(2700, skip_notice + looks, {"--language", language});
        EXPECT_GT(Find("notice.png", ink).count, 1000);
        EXPECT_GT(Find("loading.png", loading_text).count, 200);
        notices.insert(ReadHostFile(GetPath("notice.png")));
        titles.insert(ReadHostFile(GetPath("title.png")));
    }
    EXPECT_EQ(notices.size(), 6u);
    EXPECT_EQ(titles.size(), 6u);
}

} // namespace
