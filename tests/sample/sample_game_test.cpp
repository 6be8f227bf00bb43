#include "support/sample/sample_game.h"

#include "app/application.h"
#include "app/options.h"
#include "foundation/system/log.h"
#include "platform/input/events_file.h"
#include "platform/nand/fault_injection.h"
#include "shell/shell.h"
#include "support/app/desktop.h"
#include "support/platform/sound_capture.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <optional>
#include <random>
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

/// The strip of the title's and the results' notice in a 640 x 480 picture: the layout's 1000 x 64 about (640, 818),
/// halved. Its ends are round, each as wide as half its height.
constexpr int notice_left = 70;
constexpr int notice_right = 570;
constexpr int notice_top = 393;
constexpr int notice_bottom = 425;
constexpr int notice_end = 16;

/// The notice's gold text: the box around it in the strip's rows, and its pixels, row by row.
std::pair<Patch, std::string> FindNotice(const console::TvPicture& picture)
{
    console::TvPicture strip{picture.width, notice_bottom - notice_top, {}};
    strip.pixels.assign(picture.pixels.begin() + notice_top * picture.width,
                        picture.pixels.begin() + notice_bottom * picture.width);
    Patch text = FindPatch(strip, gold_text, 12);
    text.top += notice_top;
    text.bottom += notice_top;
    std::string pixels;
    for (const GXColor color : strip.pixels)
        pixels += IsNearColor(color, gold_text, 12) ? '#' : '.';
    return {text, pixels};
}

/// A notice is up, and keeps clear of its strip's round ends.
void ExpectNoticeInItsStrip(const console::TvPicture& picture)
{
    const Patch text = FindNotice(picture).first;
    SCOPED_TRACE(testing::PrintToString(text));
    EXPECT_GT(text.count, 100) << "a notice is shown";
    EXPECT_GE(text.left, notice_left + notice_end);
    EXPECT_LE(text.right, notice_right - notice_end);
}

/// A save of one slot, of the save's whole size, that holds a best time of 1:10.0.
std::string MakeWholeSave()
{
    std::string whole = "<NML=1.0>\n<Metafile000=\n\t<Best=700>\n>\n";
    whole.resize(1024, ' ');
    return whole;
}

/// As many bytes as a whole save has, at random, but the same in every run.
std::string MakeNoise()
{
    std::mt19937 random(1024);
    std::string noise(1024, 0);
    for (char& byte : noise)
        byte = static_cast<char>(random());
    return noise;
}

/// The room of a flash that the host's disk alone limits.
constexpr uint32_t no_limit = UINT32_MAX;

/// Plays headless with the log on, on a flash that has room for no more than these 16 KB blocks and files. The program
/// cannot be given a smaller flash, so the application then runs in a child of this process, in the game's folder.
Outcome PlayOnAFlash(SampleGame& game, const std::string& events, uint32_t free_blocks, uint32_t free_files,
                     const TestGame::Arguments& options = {})
{
    if (free_blocks == no_limit && free_files == no_limit) {
        TestGame::Arguments logged = options;
        logged.emplace_back("--log");
        return game.Play(events, logged);
    }
    GTEST_FLAG_SET(death_test_style, "fast");
    WriteHostFile(game.GetPath("events.txt"), events);
    TestGame::Arguments command{GetProgramPath().string(),
                                game.GetDisc().string(),
                                "--save-dir",
                                game.GetPath("flash").string(),
                                "--events",
                                "events.txt",
                                "--headless",
                                "--log"};
    command.insert(command.end(), options.begin(), options.end());
    const auto play = [&] {
        std::filesystem::current_path(game.GetPath("."));
        if (!std::freopen("log.txt", "w", stderr))
            std::_Exit(1);
        Options parsed = ParseOptions(command);
        default_log.Enable(parsed.log);
        console::PowerOn(parsed.config);
        console::LimitFlash(free_blocks, free_files);
        Wii::InstallShell();
        console::PlayEvents(std::move(parsed.events));
        Application().Run();
    };
    EXPECT_EXIT(play(), testing::ExitedWithCode(0), "");
    return {0, "", ReadHostFile(game.GetPath("log.txt"))};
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
    const std::string whole = MakeWholeSave();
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
            << "the console's words, in the log";
        EXPECT_THAT(printed, Contains("The save was damaged, and has been saved anew")) << "the player's";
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

TEST_F(SampleGameTest, SaysWhatBecameOfASaveThatItCouldNotKeepOrRead)
{
    const struct {
        const char* fault;
        std::optional<std::string> save, banner;
        uint32_t free_blocks, free_files;
        const char* words;  ///< The game's words for it, printed as they are shown.
        const char* screen; ///< Where they are shown.
        bool is_record_kept;
    } cases[] = {
        {"a save of its size full of random bytes", MakeNoise(), std::nullopt, no_limit, no_limit,
         "The save could not be read", "title.png", true},
        // The banner's damage is found by the save of the record, and the save anew needs a first save's room.
        {"an empty banner on a flash without room for a first save", MakeWholeSave(), "", 3, no_limit,
         "Not enough room to save. Blocks to free: 1", "results.png", false},
        {"a flash without room for the files of a first save", std::nullopt, std::nullopt, no_limit, 1,
         "Not enough room to save: too many files", "results.png", false},
    };
    for (const auto& [fault, save, banner, free_blocks, free_files, words, screen, is_record_kept] : cases) {
        SCOPED_TRACE(fault);
        SampleGame game;
        if (save)
            WriteHostFile(game.GetSavePath("savefile.dat"), *save);
        if (banner)
            WriteHostFile(game.GetSavePath("banner.bin"), *banner);

        const std::string events = PlayToTheResults() + At(3100, "screenshot title.png") +
                                   At(27400, "screenshot results.png") + At(results_time + 500, "power");
        const std::vector<std::string> printed = PlayOnAFlash(game, events, free_blocks, free_files).GetPrinted();
        EXPECT_THAT(printed, Contains(words));
        ExpectNoticeInItsStrip(game.GetScreenshot(screen));
        const auto result = std::find_if(printed.begin(), printed.end(),
                                         [](const std::string& line) { return line.starts_with("finished"); });
        ASSERT_NE(result, printed.end());
        const std::string total = result->substr(result->rfind(' ') + 1);

        const Outcome next = game.Play(skip_notice + At(2400, "power"), {"--log"});
        EXPECT_THAT(next.GetPrinted(), ElementsAre("title, best time " + (is_record_kept ? total : "none")));
    }
}

TEST_F(SampleGameTest, ShowsWhatBecameOfTheSaveInItsStripInEveryLanguage)
{
    const std::string cut_short = MakeWholeSave().substr(0, 512);
    const struct {
        const char* fault;
        std::string save;
        uint32_t free_blocks, free_files;
    } cases[] = {
        {"a save cut short, saved anew", cut_short, no_limit, no_limit},
        {"a save of its size full of random bytes", MakeNoise(), no_limit, no_limit},
        {"a save cut short, and no room to save it anew", cut_short, 3, no_limit},
        {"a save cut short, and no room for the files to save it anew", cut_short, no_limit, 1},
    };
    for (const auto& [fault, save, free_blocks, free_files] : cases) {
        SCOPED_TRACE(fault);
        std::set<std::string> notices;
        for (const char* language : {"en", "fr", "es", "de", "it", "nl"}) {
            SCOPED_TRACE(language);
            SampleGame game;
            WriteHostFile(game.GetSavePath("savefile.dat"), save);
            const std::string events = skip_notice + At(2650, "screenshot title.png") + At(2700, "power");
            PlayOnAFlash(game, events, free_blocks, free_files, {"--language", language});
            const console::TvPicture title = game.GetScreenshot("title.png");
            ExpectNoticeInItsStrip(title);
            notices.insert(FindNotice(title).second);
        }
        EXPECT_EQ(notices.size(), 6u) << "the game's own words, in each language";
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
