#include "platform/nand/nand.h"
#include "support/app/desktop.h"
#include "support/app/test_game.h"
#include "support/audio/sound_files.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <regex>
#include <string_view>
#include <thread>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

/// Limits the size of the files that this process, and the programs it starts, write while it lives. A write that would
/// pass the limit fails.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : handler(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &before);
        const rlimit limited{bytes, before.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, handler);
    }

private:
    rlimit before = {};
    void (*handler)(int);
};

class ProgramTest : public testing::Test, public TestGame {
protected:
    /// A game that plays a tone, and prints each step of its clock that is no ordinary frame.
    void PutMusicalProject(const std::string& on_update = "")
    {
        Put("tone.ogg", EncodeOgg(Sine(440, 8 * sample_rate), 1));
        PutProject(R"(
            clock = null
            function OnSetup(project) { MixerStreamStart(g_mixer, "tone.ogg") }
            function OnUpdate(project) {
                if (clock != null && g_clock - clock > 700) print("jump")
                clock = g_clock
                )" +
                   on_update + "}");
    }

    /// For each whole second of "sound.wav", whether its middle is loud ('#') or silent ('.').
    std::string ChartSound() const
    {
        const Samples sound = ReadRecording(GetPath("sound.wav")).left;
        std::string chart;
        for (size_t end = sample_rate; end <= sound.size(); end += sample_rate) {
            const int peak = *std::max_element(&sound[end - sample_rate * 2 / 3], &sound[end - sample_rate / 3]);
            chart += peak > 4000 ? '#' : peak == 0 ? '.' : '?';
        }
        return chart;
    }

    static constexpr size_t sample_rate = 32'000;
};

TEST_F(ProgramTest, ScriptsRunInOrderAndTheSameEveryTime)
{
    Put("loadcallback.nut", R"(
        print("loader " + ObjectIsValid(g_engine))
        function OnEnableLoadCallback(engine, project) { print("enable") }
        function OnLoadCallback(engine, project) { print("load") }
        function OnDisableLoadCallback(engine, project) { ProjectUpdateScriptClock(project); print("disable") })");
    PutProject(R"(
        frames = 0
        function OnSetup(project) {
            print("setup at " + SystemGetClock() / 1000)
            EngineEnableLoadCallback(g_engine, true)
            EngineLoadTexture(g_engine, "missing.tga")
        }
        function OnUpdate(project) { if (++frames <= 2) print("update") }
        function OnRender(project) { if (frames <= 2) print("render") })");

    const std::string events = Tap(1400, "a") + skip_notice + "3000 power";
    const Outcome outcome = Play(events, {"--log"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_THAT(outcome.GetPrinted(), ElementsAre("loader true", "setup at 21", "enable", "load", "update", "render",
                                                  "update", "render", "disable"));
    EXPECT_EQ(Play(events, {"--log"}).errors, outcome.errors);
    EXPECT_EQ(Play(events).errors, "");
}

TEST_F(ProgramTest, StartsUpInItsOrder)
{
    PutProject(R"(function OnSetup(project) { print("setup") })");
    const Outcome outcome = Play(skip_notice + "3000 power", {"--log"});
    const char* const order[] = {"Building the engine and the project.",
                                 "Building the renderer.",
                                 "VIDEO MODE",
                                 "Starting Wii WPAD/PAD library",
                                 "Loading archive 'kestrova.nac'",
                                 "Done.",
                                 "NANDInit()",
                                 "Building the mixer.",
                                 "[S] setup"};
    std::size_t position = 0;
    for (const char* line : order) {
        position = outcome.errors.find(line, position);
        ASSERT_NE(position, std::string::npos) << "'" << line << "' in its place in:\n" << outcome.errors;
    }
    EXPECT_EQ(CountOccurrences(outcome.errors, "Loading archive index 'kestrova.idx'"), 1) << outcome.errors;
}

TEST_F(ProgramTest, AMissingLoaderScriptGetsOneLineAndTheButtonsStillWork)
{
    const std::string quit_through_menu =
        skip_notice + Tap(3000, "home") + Tap(3200, "up") + Tap(3400, "a") + "5000 reset";
    PutProject("");
    const Outcome logged = Play(quit_through_menu, {"--log"});
    EXPECT_EQ(logged.status, 0);
    EXPECT_EQ(logged.output, "");
    EXPECT_EQ(CountOccurrences(logged.errors, "Failed to add the loader script 'loadcallback.nut'."), 1)
        << logged.errors;
    EXPECT_EQ(Play(quit_through_menu).errors, "");
}

TEST_F(ProgramTest, ADiscWhoseArchiveCannotBeReadStopsAndSaysWhy)
{
    namespace fs = std::filesystem;
    const auto remove = [](const fs::path& file) { fs::remove(file); };
    const auto garbage = [](const fs::path& file) { WriteHostFile(file, "<NML=1.0> garbage"); };
    const auto empty = [](const fs::path& file) { WriteHostFile(file, ""); };
    // Its header is 12 bytes, so this cuts into the first entry.
    const auto cut = [](const fs::path& file) { fs::resize_file(file, 20); };
    const auto folder = [](const fs::path& file) {
        fs::remove(file);
        fs::create_directory(file);
    };
    const auto pipe = [](const fs::path& file) {
        fs::remove(file);
        ASSERT_EQ(mkfifo(file.c_str(), 0666), 0);
    };
    const auto huge = [](const fs::path& file) { fs::resize_file(file, std::uintmax_t{1} << 32); };
    // Spoils the first bytes of the project's compressed text, where the index beside the archive says it is.
    const auto damage_project = [](const fs::path& file) {
        const std::string index = ReadHostFile(file.parent_path() / "kestrova.idx");
        std::smatch found;
        ASSERT_TRUE(
            std::regex_search(index, found, std::regex(R"(<ID="kestrova.ngp">[^>]*>[^>]*>[^>]*>[^>]*<Offset=(\d+)>)")));
        std::string archive = ReadHostFile(file);
        const std::size_t offset = std::stoul(found[1]);
        for (std::size_t i = offset; i < offset + 4; ++i)
            archive[i] = static_cast<char>(~archive[i]);
        WriteHostFile(file, archive);
    };
    const auto leave_out_project = [&] { fs::remove(GetPath("files") / "kestrova.ngp"); };
    const auto put_other_file = [&] { Put("kestrova.ngp", "<NML=1.0> <Scene= <Name=\"room\"> >"); };
    const struct {
        std::function<void(const fs::path&)> spoil_index, spoil_archive;
        const char* complaint;
        std::function<void()> spoil_files = {};
    } cases[] = {
        {remove, {}, "kestrova.idx from the disc: it is missing"},
        {garbage, {}, "kestrova.idx from the disc: it is no archive index"},
        {empty, {}, "kestrova.idx from the disc: it is no archive index"},
        {{}, cut, "kestrova.nac from the disc: the entry 'game.nut' of kestrova.idx does not fit in it"},
        {{}, garbage, "kestrova.nac from the disc: it is no archive"},
        {remove, remove, "kestrova.nac from the disc: it is missing"},
        {folder, {}, "kestrova.idx from the disc: it is a folder"},
        {{}, pipe, "kestrova.nac from the disc: it is no regular file"},
        {{}, huge, "kestrova.nac from the disc: it is 4 GiB or larger"},
        {{}, {}, "kestrova.ngp from the disc: it is missing", leave_out_project},
        {{}, damage_project, "kestrova.ngp from the disc: it is damaged"},
        {{}, {}, "kestrova.ngp from the disc: it is no project", put_other_file},
    };
    for (const auto& [spoil_index, spoil_archive, complaint, spoil_files] : cases) {
        PutProject("function OnSetup(project) { print(\"setup\") }");
        if (spoil_files)
            spoil_files();
        const fs::path disc = GetDisc();
        if (spoil_index)
            spoil_index(disc / "kestrova.idx");
        if (spoil_archive)
            spoil_archive(disc / "kestrova.nac");
        const Outcome outcome = Play(skip_notice + "3000 power");
        EXPECT_EQ(outcome.status, 1) << complaint;
        EXPECT_EQ(outcome.errors, "kestrova: cannot read " + std::string(complaint) + "\n");
        // A disc that cannot be played has no save folder made for it.
        EXPECT_FALSE(fs::exists(GetPath("flash"))) << complaint;
        fs::remove_all(disc);
    }
}

TEST_F(ProgramTest, AnEventThatCannotWriteItsFileSaysWhyAndTheRunGoesOnToEndInBadUsage)
{
    std::filesystem::create_directories(GetPath("folder.png"));
    // Below the size of the sound of the 200 ms that "short.wav" records, above that of the screenshot.
    constexpr rlim_t small_file_size = 16 << 10;
    const struct {
        const char* event;
        const char* complaint; ///< Nothing when the file is written.
        rlim_t file_size_limit = RLIM_INFINITY;
    } cases[] = {
        {"screenshot no/such/a.png", "no/such/a.png: No such file or directory"},
        {"screenshot folder.png", "folder.png: Is a directory"},
        {"screenshot /dev/null", nullptr},
        {"record no/such/a.wav", "no/such/a.wav: No such file or directory"},
        {"record folder.png", "folder.png: Is a directory"},
        {"record /dev/null", nullptr},
        {"record /dev/full", "/dev/full to its end: No space left on device"},
        {"record short.wav", "short.wav to its end: File too large", small_file_size},
    };
    PutProject("");
    GetDisc();
    for (const auto& [event, complaint, file_size_limit] : cases) {
        std::optional<FileSizeLimit> limit;
        if (file_size_limit != RLIM_INFINITY)
            limit.emplace(file_size_limit);
        const Outcome outcome = Play(skip_notice + "3000 " + event + "\n3100 screenshot after.png\n3200 power");
        limit.reset();
        EXPECT_EQ(outcome.status, complaint ? 2 : 0) << event;
        EXPECT_EQ(outcome.errors, complaint ? "kestrova: cannot write " + std::string(complaint) + "\n" : "");
        EXPECT_TRUE(std::filesystem::remove(GetPath("after.png"))) << event;
    }

    // A reset that ends the run keeps the status; a stop has its own.
    const std::string failed_screenshot = skip_notice + "3000 screenshot no/such/a.png\n";
    EXPECT_EQ(Play(failed_screenshot + "3200 reset").status, 2);
    PutProject("function OnUpdate(project) { if (g_clock > 5000) nonsense() }");
    EXPECT_EQ(Play(failed_screenshot + "9000 power").status, 1);
}

TEST_F(ProgramTest, ResetRestartsAndAnErrorStops)
{
    PutProject("function OnUpdate(project) { if (g_clock > 5000) nonsense() }");
    const Outcome reset = Play("0 reset\n1000 power");
    EXPECT_EQ(reset.status, 0);
    EXPECT_EQ(reset.output, "restart\n");

    // In a window, a restart leaves word for the program that it runs again. Set by hand, only what a restart can leave
    // is taken: a count of the events that happened, of those there are, and a time 0 of the host's clock, not ahead;
    // a status of bad usage; each number as a restart writes it, so not with a leading zero. A restart may follow a
    // power that came at its time or that the game turned down, so the count may pass the first power.
    const std::string now = std::to_string(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
    const std::string resume = "KESTROVA_EVENTS_RESUME";
    const std::string status = "KESTROVA_EXIT_STATUS";
    const struct {
        const std::string& variable;
        std::string word;
        bool taken;
    } words[] = {
        {resume, "1 " + now, true},
        {resume, "2 " + now, true},
        {resume, "01 " + now, false},
        {resume, "4 " + now, false},
        {resume, "5 5", false},
        {resume, "18446744073709551615 0", false},
        {resume, "0 99999999999999999", false},
        {resume, "0 -9223372036854775808", false},
        {resume, "-1 0", false},
        {resume, "0 0 0", false},
        {resume, "0", false},
        {status, "2", true},
        {status, "7", false},
        {status, "-1", false},
        {status, "256", false},
        {status, "1", false},
        {status, "2 ", false},
        {status, "02", false},
    };
    for (const auto& [variable, word, taken] : words) {
        const auto program = Start("0 reset\n1000 power\n2000 power", {"--headless"}, {variable + "=" + word});
        EXPECT_EQ(program->Wait(), taken && &variable == &status ? 2 : 0) << word;
        EXPECT_EQ(program->GetErrors(),
                  taken ? "" : "kestrova: ignoring " + variable + "=" + word + ", which is not for this run\n");
        // Events that had happened are not played again.
        EXPECT_EQ(program->GetOutput(), taken && &variable == &resume ? "" : "restart\n") << word;
    }

    const Outcome failed = Play(skip_notice + "6000 screenshot after.png\n9000 power");
    EXPECT_EQ(failed.status, 1);
    EXPECT_THAT(failed.errors, HasSubstr("nonsense"));
    EXPECT_FALSE(std::filesystem::exists(GetPath("after.png"))) << "a headless run ends at the error";

    // The loader has a master of its own, and fails in the middle of a load.
    Put("loadcallback.nut", "function OnLoadCallback(engine, project) { loader_nonsense() }");
    PutProject(R"(
        function OnSetup(project) {
            EngineEnableLoadCallback(g_engine, true)
            EngineLoadTexture(g_engine, "missing.tga")
            print("loaded")
        })");
    const Outcome loader_failed = Play(skip_notice + "9000 power", {"--log"});
    EXPECT_EQ(loader_failed.status, 1);
    EXPECT_THAT(loader_failed.errors, HasSubstr("the index 'loader_nonsense' does not exist"));
    EXPECT_THAT(loader_failed.GetPrinted(), ElementsAre());
}

TEST_F(ProgramTest, AScriptFaultThatLetsTheGameGoOnIsSaidEvenWithoutTheLog)
{
    const struct {
        const char* script;
        const char* quiet_line;
        const char* logged_line;
    } cases[] = {
        {"print(\"never\")\nfunction (", "Compilation error, broken.nut(2): expected 'IDENTIFIER'\n",
         "Compilation error, broken.nut(2): expected 'IDENTIFIER'"},
        {"\n__Assert(1 > 2, \"one is more\")", "Assertion failed, broken.nut(2): \"one is more\"\n",
         "Call stack (Assertion failed: \"one is more\"):"},
        {"\nWidgetGetRect(WindowGetChild(NullWindow, 999))\nprint(\"never\")",
         "Call ended, broken.nut(2): WidgetGetRect was given no widget\n",
         "Call ended, broken.nut(2): WidgetGetRect was given no widget"},
        // Called by a native, a native names the line of the script that called that one.
        {"\n[WindowGetChild(NullWindow, 999)].map(WidgetIsHidden)\nprint(\"never\")",
         "Call ended, broken.nut(2): WidgetIsHidden was given no widget\n",
         "Call ended, broken.nut(2): WidgetIsHidden was given no widget"},
    };
    for (const auto& [script, quiet_line, logged_line] : cases) {
        Put("broken.nut", script);
        PutProject(R"(
            function OnSetup(project) {
                Include("broken.nut")
                print("after")
            })");
        const Outcome quiet = Play(skip_notice + "3000 power");
        EXPECT_EQ(quiet.status, 0);
        EXPECT_EQ(quiet.errors, quiet_line);

        const Outcome logged = Play(skip_notice + "3000 power", {"--log"});
        EXPECT_EQ(CountOccurrences(logged.errors, logged_line), 1) << logged.errors;
        EXPECT_THAT(logged.GetPrinted(), ElementsAre("after"));
    }
}

// Memory that a script takes without end runs out where the console's heaps would, in every build, headless and in a
// window: the game stops and says so.
TEST_F(ProgramTest, AScriptThatTakesMemoryWithoutEndStopsTheGameAndSaysSo)
{
    const char* const takers[] = {
        "local a = []; while (true) a.append(array(1000, 0))",
        "local t = {}; for (local i = 0; ; ++i) t[i] <- blob(4096)",
        "local text = \"x\"; while (true) text += text",
    };
    // In a window the start screen comes up later than headless.
    const std::string window_events = "1600 press 0 a\n2400 release 0 a\n12000 power";
    const std::regex stop(R"(memory\.cpp:[0-9]+: Failed to allocate [0-9]+ byte\(s\) of memory \(MEM1\)\.\n)");
    for (const char* taker : takers) {
        PutProject(std::string("function OnSetup(project) { ") + taker + " }");
        const Outcome headless = Play(skip_notice + "9000 power");
        const Desktop desktop;
        const std::unique_ptr<Process> windowed = Start(window_events, {}, Desktop::environment);
        const Outcome in_window = {windowed->Wait(), windowed->GetOutput(), windowed->GetErrors()};
        for (const Outcome& outcome : {headless, in_window}) {
            EXPECT_EQ(outcome.status, 1) << taker;
            EXPECT_TRUE(std::regex_match(outcome.errors, stop)) << taker << ": " << outcome.errors;
        }
    }
}

TEST_F(ProgramTest, AFlashThatCannotStartIsReportedOnceTheVideoIsOpen)
{
    // A save folder that is a file is bad usage; the title's home as a file is the flash's own fault.
    PutProject("");
    WriteHostFile(GetPath("flash/home"), "a file, where a folder should be");
    const Outcome outcome = Play("1000 power", {"--language", "it"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_THAT(outcome.errors, HasSubstr("memoria della console"));
    EXPECT_THAT(outcome.errors, HasSubstr(GetPath("flash/home").string() + ": Not a directory\n"));
}

// A save that is there but is no file, such as a folder or a pipe, or one too long for the console to address, is as
// though there were none: the game goes on. The script's own ways to the flash find no folder or pipe there either,
// without a word and without waiting on a pipe, and they write nothing over it; the C library's files have no limit of
// length, so those ways open a long file as any other.
TEST_F(ProgramTest, ASaveThatIsNoFileIsNoSaveAndTheHostsCauseIsNamed)
{
    PutProject(R"(
        function OnSetup(project) {
            WiiSaveInit(1, 1024, 1)
            WiiSaveExists()
            local name = "savefile.dat"
            foreach (read in [@() FileExists("nand:" + name), @() file(name, "rb").len(), @() file(name, "r+").len(),
                              @() loadfile(name), @() dofile(name)])
                try print(read()) catch (error) print(error)
            foreach (write in [@() file(name, "wb"), @() file(name, "ab+"), @() writeclosuretofile(name, @() 0)])
                try print(write() ? "written" : "") catch (error) print("not written: " + error)
        })");
    const std::string save = GetSavePath("savefile.dat").string();
    std::filesystem::create_directories(GetSavePath(""));
    const std::vector<std::string> missing = Play(skip_notice + "5000 power", {"--log"}).GetPrinted();
    ASSERT_EQ(missing.size(), 8u);
    std::filesystem::remove(save);
    const std::vector<std::string> reads(missing.begin(), missing.begin() + 5);

    const std::string long_length = std::to_string(std::uintmax_t{UINT32_MAX} + 1);
    const std::vector<std::string> long_save = {"false",    long_length, long_length, "(function : 0x",
                                                "(null : ", "written",   "written",   "written"};
    struct Save {
        std::function<void(const std::string&)> make;
        const char* cause;
        bool scripts_open_it;
    };
    const Save saves[] = {
        {[](const std::string& path) { std::filesystem::create_directories(path); }, "Is a directory", false},
        {[](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0666), 0); }, "not a regular file", false},
        {[](const std::string& path) {
             WriteHostFile(path, "");
             std::filesystem::resize_file(path, std::uintmax_t{UINT32_MAX} + 1);
         },
         "4 GiB or larger", true},
    };
    for (const auto& [make, cause, scripts_open_it] : saves) {
        std::filesystem::remove_all(GetPath("flash"));
        std::filesystem::create_directories(GetSavePath(""));
        make(save);
        const auto size = [&] { return std::filesystem::is_regular_file(save) ? std::filesystem::file_size(save) : 0; };
        const auto before = std::pair(std::filesystem::status(save).type(), size());
        const Outcome outcome = Play(skip_notice + "5000 power", {"--log"});
        EXPECT_EQ(outcome.status, 0) << cause;
        EXPECT_THAT(outcome.errors, Not(HasSubstr("Could not access the Wii System Memory.")));
        // Said once, by the save manager.
        EXPECT_EQ(CountOccurrences(outcome.errors, "kestrova: cannot open " + save + ": " + cause + "\n"), 1)
            << outcome.errors;
        const std::vector<std::string> printed = outcome.GetPrinted();
        EXPECT_EQ(printed.size(), missing.size()) << outcome.errors;
        if (scripts_open_it) {
            for (std::size_t line = 0; line < std::min(printed.size(), long_save.size()); ++line)
                EXPECT_THAT(printed[line], StartsWith(long_save[line])) << cause;
            continue;
        }
        EXPECT_EQ(std::vector(printed.begin(), printed.begin() + std::min(printed.size(), reads.size())), reads)
            << cause;
        for (std::size_t write = reads.size(); write < printed.size(); ++write)
            EXPECT_THAT(printed[write], HasSubstr("not written")) << cause;
        EXPECT_EQ(std::pair(std::filesystem::status(save).type(), size()), before) << cause;
    }
}

TEST_F(ProgramTest, ScriptsGetFrenchTextsWithTheRuntimesTitleAndSaveWithoutBannerPictures)
{
    PutProject(R"(
        function OnSetup(project) {
            WiiSetGameTitle("Skyroll")
            WiiSaveInit(1, 100, 1)
            if (WiiSaveExists())
                print(WiiGetLastErrorText())
            print(WiiGetOptionText("WII_OPTION_DELETE_FILE"))
            WiiSaveDelete()
            WiiSaveSetMetafile(MetafileNew(), 0)
            WiiSaveSave()
            local best = MetafileNew()
            MetafileAddRootWithValue(best, "Best", 12)
            WiiSaveSetMetafile(best, 0)
            WiiSaveSave()
        })");
    const Outcome first = Play(skip_notice + "3000 power", {"--log", "--language", "en"});
    EXPECT_THAT(first.GetPrinted(), ElementsAre("Effacer le fichier"));
    EXPECT_EQ(CountOccurrences(first.errors, "Cannot find saveBanner.tpl"), 2) << first.errors;
    EXPECT_EQ(CountOccurrences(first.errors, "Only save file exists (user loaded a backup ?)."), 1) << first.errors;
    // The second save wrote the game's data all the same.
    EXPECT_THAT(ReadHostFile(GetSavePath("savefile.dat")), HasSubstr("<Best=12>"));
    EXPECT_EQ(std::filesystem::file_size(GetSavePath("savefile.dat")), 128u);
    EXPECT_FALSE(std::filesystem::exists(GetSavePath("banner.bin")));

    std::filesystem::resize_file(GetSavePath("savefile.dat"), 5);
    const Outcome damaged = Play(skip_notice + "3000 power", {"--log", "--language", "en"});
    EXPECT_THAT(damaged.GetPrinted(), ElementsAre("Le fichier de Kestrova est inutilisable car ses données sont "
                                                  "endommagées.",
                                                  "Effacer le fichier"));
}

TEST_F(ProgramTest, TheNextRunReadsWhatThisOneSavedThoughPowerWasPressedMeanwhile)
{
    // Looking for the banner reads the disc, and every disc read looks at the POWER button.
    Put("res/saveBanner/saveBanner.tpl", "no picture");
    PutProject(R"(
        function OnSetup(project) {
            WiiSaveInit(1, 1024, 1)
            local runs = WiiSaveExists() ? MetatagGetValue(MetafileGetTag(WiiSaveGetMetafile(0), "Runs;")) : 0
            print("runs " + runs)
            local file = MetafileNew()
            MetatagSetValue(MetafileAddRoot(file, "Runs"), runs + 1)
            WiiSaveSetMetafile(file, 0)
            SystemSleep(2000)
            WiiSaveSave()
        })");
    for (const char* expected : {"runs 0", "runs 1", "runs 2"}) {
        const Outcome outcome = Play(skip_notice + "3000 power", {"--log"});
        EXPECT_EQ(outcome.status, 0) << outcome.errors;
        EXPECT_THAT(outcome.GetPrinted(), ElementsAre(expected));
    }
}

TEST_F(ProgramTest, TheHomeMenuFreezesTheClockAndTheMusic)
{
    PutMusicalProject();
    const Outcome outcome =
        Play(skip_notice + "3000 record sound.wav\n" + Tap(4000, "home") + "4500 screenshot menu.png\n" +
                 Tap(5000, "home") + "6500 screenshot game.png\n7100 power",
             {"--log"});
    EXPECT_EQ(CountOccurrences(outcome.errors, "launching home menu !!!"), 1);
    EXPECT_THAT(outcome.GetPrinted(), ElementsAre());
    EXPECT_EQ(ChartSound(), "#.##");
    constexpr GXColor highlight{255, 184, 64};
    EXPECT_THAT(FindPatch(GetScreenshot("menu.png"), highlight, 30), Spans(162, 141, 478, 196, 2));
    EXPECT_EQ(FindPatch(GetScreenshot("game.png"), highlight, 30).count, 0);
}

TEST_F(ProgramTest, AGameGoesOnWhenItsDiscIsBack)
{
    Put("more.nut", "print(\"loaded\")");
    PutMusicalProject(
        R"(if (SystemGetClock() > 40000 && !("done" in getroottable())) { ::done <- true; Include("more.nut") })");
    const auto play = [&](const char* language) {
        return Play(skip_notice + "3000 record sound.wav\n3900 eject\n5000 screenshot " + language +
                        ".png\n6000 insert\n7100 power",
                    {"--log", "--language", language});
    };
    EXPECT_THAT(play("en").GetPrinted(), ElementsAre("loaded"));
    EXPECT_EQ(ChartSound(), "#..#");

    play("fr");
    const auto find_text = [&](const char* file) { return FindPatch(GetScreenshot(file), {255, 255, 255}, 100); };
    EXPECT_GT(find_text("en.png").count, 300);
    EXPECT_GT(find_text("fr.png").right, find_text("en.png").right);
}

TEST_F(ProgramTest, ASignalIsPowerAndASecondOneEndsEvenAScriptThatNeverReturns)
{
    PutProject(R"(function OnSetup(project) { print("ready") })");
    const auto willing = Start(skip_notice, {"--log", "--headless"});
    ASSERT_TRUE(willing->AwaitErrors("[S] ready"));
    willing->Signal(SIGTERM);
    EXPECT_EQ(willing->Wait(), 0);
    EXPECT_THAT(willing->GetErrors(), HasSubstr("POWERING DOWN"));

    PutProject(R"(function OnSetup(project) { print("ready"); while (true) {} })");
    const auto stuck = Start(skip_notice, {"--log", "--headless"});
    ASSERT_TRUE(stuck->AwaitErrors("[S] ready"));
    stuck->Signal(SIGINT);
    stuck->Signal(SIGTERM);
    EXPECT_EQ(stuck->Wait(), 0);

    // The second signal keeps the status of a screenshot that could not be written.
    const auto failed = Start("1000 screenshot no/such/a.png\n" + skip_notice, {"--log", "--headless"});
    ASSERT_TRUE(failed->AwaitErrors("[S] ready"));
    failed->Signal(SIGINT);
    failed->Signal(SIGTERM);
    EXPECT_EQ(failed->Wait(), 2);
}

TEST_F(ProgramTest, ASecondProgramOnASaveFolderInUseIsRefusedUntilTheFirstIsGoneEvenByAKill)
{
    PutProject(R"(function OnSetup(project) { print("ready") })");
    const auto first = Start(skip_notice, {"--log", "--headless"});
    ASSERT_TRUE(first->AwaitErrors("[S] ready"));
    // What the first program's writes have under way is no second program's to remove.
    const std::filesystem::path under_way = GetPath("flash/tmp/.savefile.dat.Ab12Cd");
    WriteHostFile(under_way, "the first program's");
    const std::string name = under_way.filename();
    lsetxattr(under_way.c_str(), console::flash_unfinished_mark, name.data(), name.size(), 0);

    const Outcome refused = Play(skip_notice + "3000 power", {"--log"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_THAT(refused.errors, HasSubstr("kestrova: the save folder " + GetPath("flash").string() +
                                          " is in use by another program\n"));
    EXPECT_EQ(CountOccurrences(refused.errors, "NANDInit()"), 0) << refused.errors;
    EXPECT_EQ(ReadHostFile(under_way), "the first program's");
    EXPECT_TRUE(first->IsRunning());

    first->Signal(SIGKILL);
    EXPECT_EQ(first->Wait(), -SIGKILL);
    EXPECT_EQ(Play(skip_notice + "3000 power").status, 0);
}

TEST_F(ProgramTest, SavesKilledAtRandomLeaveNothingHiddenAfterTheNextStartAndTheLastWholeSaveReadsBack)
{
    // Each frame saves the game, and its options at the top of the save folder, padded as the guide's recipe does.
    const std::string save_every_frame = R"(
        frames = 0
        sizes = ""
        function OnSetup(project) {
            WiiSaveInit(1, 8192, 1)
            if (!FileExists("nand:/options.nml"))
                file("/options.nml", "wb").close()
            while (sizes.len() < 32768)
                sizes += "0123456789"
        }
        function OnUpdate(project) {
            local file = MetafileNew()
            MetatagSetValue(MetafileAddRoot(file, "Frame"), ++frames)
            WiiSaveSetMetafile(file, 0)
            WiiSaveSave()
            local options = MetafileNew()
            MetatagSetValue(MetafileAddRoot(options, "Frame"), frames)
            MetafileAddRootWithValue(options, "Sizes", sizes)
            local padding = MetafileAddRootWithValue(options, "Padding", "")
            for (local spaces = ""; !MetafileSave(options, "nand:/options.nml"); spaces += " ")
                MetatagSetValue(padding, spaces)
            print("saved")
        })";
    PutProject(save_every_frame);
    std::minstd_rand random(testing::UnitTest::GetInstance()->random_seed());
    constexpr int kills = 20;
    // A kill comes at any moment of a frame's saving, not just after one has ended.
    constexpr int longest_wait_us = 20000;
    for (int kill = 0; kill < kills; ++kill) {
        const auto program = Start(skip_notice, {"--log", "--headless"});
        ASSERT_TRUE(program->AwaitErrors("[S] saved", 1 + static_cast<int>(random() % 8)));
        std::this_thread::sleep_for(std::chrono::microseconds(random() % longest_wait_us));
        program->Signal(SIGKILL);
        EXPECT_EQ(program->Wait(), -SIGKILL);
    }

    PutProject(R"(
        function OnSetup(project) {
            WiiSaveInit(1, 8192, 1)
            print(WiiSaveExists() + " " + WiiGetLastErrorStrId())
            print(MetatagGetValue(MetafileGetTag(WiiSaveGetMetafile(0), "Frame;")) > 0)
            local options = MetafileNew()
            print(MetafileLoad(options, "nand:/options.nml") && MetatagGetValue(MetafileGetTag(options, "Frame;")) > 0)
        })");
    const Outcome next = Play(skip_notice + "3000 power", {"--log"});
    EXPECT_THAT(next.GetPrinted(), ElementsAre("true WII_ERR_NONE", "true", "true")) << next.errors;
    // Nothing hidden and nothing that the flash marked as unfinished is left anywhere in the save folder. A kill just
    // after a new file took the old one's place may leave its mark on it, naming the name that it had before: harmless.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(GetPath("flash"))) {
        const std::string name = entry.path().filename();
        EXPECT_FALSE(name.starts_with('.')) << entry.path();
        char mark[NAME_MAX + 1];
        const ssize_t length = lgetxattr(entry.path().c_str(), console::flash_unfinished_mark, mark, sizeof(mark));
        EXPECT_TRUE(length < 0 || std::string_view(mark, static_cast<size_t>(length)) != name) << entry.path();
    }
}

TEST_F(ProgramTest, EachDiscKeepsItsOwnSavesInTheDefaultSaveFolderWhereverItIsAndHoweverOftenItIsBuilt)
{
    // Each game saves its label in a size of its own, and deletes a save it finds damaged, as the recovery lines do.
    // The name is given as it stands in the project, a string in quotes or any other value, if any.
    const auto put_game = [](TestGame& game, const std::string& label, int size, const std::string& project_name) {
        game.PutProject(R"(
            function OnSetup(project) {
                WiiSaveInit(1, )" +
                        std::to_string(size) + R"(, 1)
                local found = "none"
                if (WiiSaveExists())
                    found = WiiGetLastErrorStrId() == "WII_ERR_NONE" ?
                            MetatagGetValue(MetafileGetTag(WiiSaveGetMetafile(0), "Game;")) : "damaged"
                print(found)
                WiiSaveDelete()
                local file = MetafileNew()
                MetatagSetValue(MetafileAddRoot(file, "Game"), ")" +
                        label + R"(")
                WiiSaveSetMetafile(file, 0)
                WiiSaveSave()
            })");
        if (!project_name.empty())
            game.Put("kestrova.ngp", "<NML=1.0> <Environment= <Name=" + project_name +
                                         "> <ScriptUnit= <Script=\"game.nut\"> <Class=\"Game\"> > >");
    };
    TestGame skyroll, other, unnamed, unnamed_too, numbered;
    put_game(skyroll, "skyroll", 1024, "\"Skyroll\"");
    put_game(other, "other", 2048, "\"Other/../Game\"");
    put_game(unnamed, "unnamed", 4096, "");
    put_game(unnamed_too, "unnamed too", 8192, "");
    // A name that is no string is none, and the program says so.
    put_game(numbered, "numbered", 3072, "42");
    const std::string no_string =
        "kestrova: kestrova.ngp: the Name of the Environment is not a string, so the game has none\n";
    const std::string data = "XDG_DATA_HOME=" + GetPath("data").string();
    WriteHostFile(GetPath("events.txt"), skip_notice + "3000 power");
    const auto play = [&](const std::filesystem::path& disc) {
        Process program({GetProgramPath(), disc, "--headless", "--log", "--events", GetPath("events.txt")}, {data});
        EXPECT_EQ(program.Wait(), 0) << program.GetErrors();
        EXPECT_EQ(CountOccurrences(program.GetErrors(), no_string), disc == numbered.GetDisc() ? 1 : 0) << disc;
        const std::vector<std::string> printed = Outcome{0, "", program.GetErrors()}.GetPrinted();
        return printed.size() == 1 ? printed[0] : "?";
    };
    for (TestGame* game : {&skyroll, &other, &unnamed, &unnamed_too, &numbered})
        EXPECT_EQ(play(game->GetDisc()), "none");
    for (const auto& [game, label] : {std::pair{&skyroll, "skyroll"},
                                      {&other, "other"},
                                      {&unnamed, "unnamed"},
                                      {&unnamed_too, "unnamed too"},
                                      {&numbered, "numbered"}})
        EXPECT_EQ(play(game->GetDisc()), label);

    // A game with a name finds its save again once it is built anew and its folder moved.
    skyroll.Put("notes.txt", "a file more");
    const std::filesystem::path moved = skyroll.GetPath("moved");
    std::filesystem::rename(skyroll.GetDisc(), moved);
    EXPECT_EQ(play(moved), "skyroll");
    EXPECT_FALSE(std::filesystem::exists(GetPath("data/kestrova/home")));

    // A disc whose project cannot be read stops before a folder is made for it.
    TestGame broken;
    broken.Put("kestrova.ngp", "<NML=1.0> <Scene= >");
    Process unreadable({GetProgramPath(), broken.GetDisc(), "--headless", "--events", GetPath("events.txt")}, {data});
    EXPECT_EQ(unreadable.Wait(), 1);
    const auto folders = std::filesystem::directory_iterator(GetPath("data/kestrova"));
    EXPECT_EQ(std::distance(begin(folders), end(folders)), 5);
}

} // namespace
