/*
 * Checks the texts of the console's error messages and the screens that show them, including the
 * message that interrupts a disc read. Text tests call WiiErrorMngr and compare strings. Tests in
 * which the program leaves catch that with CatchExit or ExitOf. Those that wait for a disc arm an
 * alarm first, which puts the disc back while the read is blocked.
 */
#include "platform/dvd/dvd.h"
#include "platform/gx/gx.h"
#include "platform/input/events_file.h"
#include "platform/os/interrupt.h"
#include "shell/error/error_manager.h"
#include "shell/error/rom_font.h"
#include "shell/home/home_menu.h"
#include "support/shell/shell_test.h"

namespace {

using namespace WiiErrorMngr;
using console::ExitReason;
using testing::HasSubstr;

using ErrorTest = ShellTest;

std::string Text(int error, int locale)
{
    return std::string(GetErrorText(static_cast<WiiError>(error), false, locale, false));
}

// The default argument is evaluated at each call, so FindText() looks at the picture shown at that
// moment.
Patch FindText(const console::TvPicture& picture = console::ReadTv())
{
    return FindPatch(picture, {255, 255, 255}, 100);
}

TEST_F(ErrorTest, TextsTakeTheNumberOrTheTitleInTheirOwnEncoding)
{
    EXPECT_TRUE(GetLastErrorText(0).IsEmpty());
    EXPECT_EQ(GetLastErrorStrId(), "WII_ERR_NONE");

    // The @ tells the two titles apart. GetErrorText inserts the one from SetGameTitle, in
    // Latin-1, where \351 is é; GetLastErrorText inserts GameTitleUTF16 and answers in UTF-8.
    SetGameTitle("Caf\351@");
    GameTitleUTF16 = "Café";
    EXPECT_EQ(Text(7, 0), "Please insert the Caf\351@ Disc.");
    EXPECT_EQ(Text(7, 1), "Veuillez ins\351rer le disque Caf\351@.");

    NotifyError(WII_NB_ERROR_NAND_02, 12);
    // A pending error is not replaced, so the first one stays until CancelLastError.
    NotifyError(WII_B_ERROR_NAND_08, -1);
    EXPECT_EQ(GetLastErrorStrId(), "WII_NB_ERROR_NAND_02");
    EXPECT_THAT(std::string(GetLastErrorText(-1)), HasSubstr("Memory. Create 12 block of"));

    CancelLastError();
    NotifyError(WII_NB_ERROR_NAND_07, -1);
    EXPECT_EQ(GetLastErrorText(1), "Le fichier de Café est inutilisable car ses données sont endommagées.");
}

TEST_F(ErrorTest, EveryLanguageOfARegionHasEveryTextWithTheSameInsertions)
{
    // With # as the title, counting # counts the places where a text names the game. Init keeps
    // the title.
    SetGameTitle("#");
    for (const TextRegion region : {RegionEurope, RegionAmerica}) {
        Init(region, nullptr, nullptr);
        const int insertions[] = {1, 0, region == RegionEurope, 0, 0, 0, 3, 1, 1, 0, 0, 0};
        for (int error = 0; error < 12; ++error) {
            for (int locale = 0; locale < 6; ++locale) {
                const std::string text = Text(error, locale);
                const bool present = region == RegionEurope || locale < 3;
                EXPECT_EQ(!text.empty(), present) << error << " " << locale;
                EXPECT_EQ(std::count(text.begin(), text.end(), '#'), present ? insertions[error] : 0) << text;
            }
        }
    }
    EXPECT_EQ(Text(8, 0), "Please insert the # disc.");
}

TEST_F(ErrorTest, AnUnknownOptionStopsTheProgram)
{
    constexpr std::pair<const char*, const char*> french[] = {
        {"WII_OPTION_CONTINUE_NO_SAVE", "Continuer sans sauvegarder"},
        {"WII_OPTION_CONTINUE_NO_SAVE_NO_LOAD", "Continuer sans sauvegarder/charger"},
        {"WII_OPTION_RETURN_TO_DATA_MANAGEMENT_SCREEN", "Accéder à l'écran de gestion des données"},
        {"WII_OPTION_DELETE_FILE", "Effacer le fichier"},
    };
    for (const auto& [id, text] : french)
        EXPECT_EQ(GetOptionText(id, 1), text) << id;
    EXPECT_EQ(GetOptionText("WII_OPTION_DELETE_FILE", 3), "Fehlerhafte Datei löschen");
    EXPECT_EQ(GetOptionText("WII_OPTION_DELETE_FILE", 6), "Delete file");
    // An id must match whole and in its case: an empty one, a mere beginning and lower case are
    // refused.
    for (const char* id : {"", "WII_OPTION_DELETE", "wii_option_delete_file"}) {
        // Cleared so that each id meets a program that is not yet stopping.
        stopping = false;
        const std::optional<console::Exit> exit = console::CatchExit([id] { GetOptionText(id, 0); });
        ASSERT_TRUE(exit) << id;
        EXPECT_EQ(exit->text, "GetOptionText called, invalid optionStrID '" + std::string(id) + "'!");
    }
}

TEST_F(ErrorTest, ABlockingErrorBeforeTheVideoIsShownOnceThatIsOpen)
{
    Wii::VideoInited = false;
    NotifyError(WII_B_ERROR_NAND_08, -1);
    Wii::VideoInited = true;
    EXPECT_THAT(console::CatchExit(RepeatLastError)->text, HasSubstr("has been damaged"));
    EXPECT_GT(FindText().count, 500);
}

TEST_F(ErrorTest, StoppingShowsTheFirstTextWhateverWasGoingOn)
{
    // If stopping switches the load callback, this hook asks for a second stop in the middle of
    // the first, whose text must survive.
    engine.load_callback_change_hook = [](bool) { StopProgram("again"); };
    // Open draws, a red frame and a tiny viewport must not show through: the pixel at (5, 5) lies
    // inside that viewport and has to be black.
    for (int depth = 0; depth < 3; ++depth)
        engine.BeginDraw();
    renderer.Clear(1, 0, 0, 1, false);
    renderer.SetViewport(0, 0, 10, 10);

    const auto exit = console::CatchExit([] { StopProgram("HH\nHH"); });
    ASSERT_TRUE(exit && exit->reason == ExitReason::Panic);
    EXPECT_EQ(exit->text, "HH\nHH");
    EXPECT_THAT(console::ReadTv().At(5, 5), LooksLike({0, 0, 0}));
    // From 46 of 608 units, with baselines at 202 and 228.
    EXPECT_THAT(FindText(), Spans(52, 187, 81, 228, 2));
}

TEST_F(ErrorTest, LinesBreakAtSpacesAndInsideWordsThatFillOne)
{
    // Digits are all of one width.
    const int five = WIIRomFont::RFPutsEx(0, 0, 0, "ignored\n00000", 500);
    // A space where a line breaks gives way to the newline: "3456 7" needs six places, so 7 moves
    // down. A word longer than a line starts on a new one and is split after five digits.
    const std::pair<const char*, const char*> cases[] = {
        {"12345", "12345"},      {"123456789012", "12345\n67890\n12"}, {"1 2 3456 7", "1 2\n3456\n7"},
        {"12345 6", "12345\n6"}, {"1 234567", "1\n23456\n7"},          {"1 2\n345678", "1 2\n34567\n8"},
    };
    for (const auto& [text, wrapped] : cases)
        EXPECT_EQ(WIIRomFont::addNewLines(text, five), wrapped);
    // The result is cut at 511 characters, added newlines included.
    EXPECT_EQ(WIIRomFont::addNewLines(std::string(2000, '\377'), five).size(), 511u);
}

TEST_F(ErrorTest, AReadWaitsBehindAMessageAndThenGivesEverythingBack)
{
    WriteDiscFile("level", "data");
    engine.EnableLoadCallback(true);
    engine.EndDraw();
    const int clock = nEngine::GetClock();
    mixer.calls.clear();

    Patch message;
    bool callback_meanwhile = true;
    // Runs a second from now, while FileLoad waits for the disc, so it must be set before that
    // call. callback_meanwhile starts as true, so the test fails if this does not run.
    console::Alarm player([&] {
        message = FindText();
        callback_meanwhile = engine.LoadCallbackIsEnabled();
        console::InsertDisc();
    });
    player.Set(OSGetTime() + OSSecondsToTicks(1));
    console::EjectDisc();
    EXPECT_EQ(nStream::FileLoad("disc:level").Text(), "data");

    EXPECT_GT(message.count, 300);
    EXPECT_FALSE(callback_meanwhile);
    EXPECT_TRUE(engine.LoadCallbackIsEnabled());
    EXPECT_EQ(mixer.calls.front(), "HoldMixer");
    EXPECT_THAT(mixer.calls, testing::Contains("ResumeMixer").Times(1));
    nEngine::UpdateClock();
    EXPECT_LT(nEngine::GetClock() - clock, 100);
}

TEST_F(ErrorTest, EachInterruptionOfOneFrameGivesBackItsTimeAndStates)
{
    WriteDiscFile("level", "data");
    engine.EndDraw();
    const int clock = nEngine::GetClock();
    console::Alarm player(console::InsertDisc);

    // No UpdateClock comes between the two waits, so the time of both has to be kept out of the
    // one update that follows. The cull mode changes in between, so giving back the state kept for
    // the first message would fail the second round.
    for (const GXCullMode mode : {GX_CULL_NONE, GX_CULL_BACK}) {
        GXSetCullMode(mode);
        player.Set(OSGetTime() + OSSecondsToTicks(1));
        console::EjectDisc();
        EXPECT_EQ(nStream::FileLoad("disc:level").Text(), "data");
        GXCullMode found = GX_CULL_NONE;
        GXGetCullMode(&found);
        EXPECT_EQ(found, mode);
    }
    nEngine::UpdateClock();
    EXPECT_LT(nEngine::GetClock() - clock, 100);
}

TEST_F(ErrorTest, WithoutItsDiscResetLeadsToTheMenuEvenWhenDisabled)
{
    WriteDiscFile("level", "data");
    Wii::EnableResetAndPowerButtons(false, false);
    // The read finds the disc gone and waits; the reset that follows is obeyed although the
    // buttons were disabled above.
    console::PlayEvents(console::ParseEvents("0 eject\n500 reset").events);
    nStream file;
    ASSERT_TRUE(file.OpenRead("disc:level"));
    EXPECT_EQ(ExitOf([&] { file.ReadU1(); }), ExitReason::Menu);
}

} // namespace
