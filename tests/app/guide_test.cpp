#include "support/app/desktop.h"
#include "support/app/test_game.h"

#include <map>
#include <sstream>

namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

/// A listing is a file when the line above it is nothing but a name in backticks.
std::map<std::string, std::string> ExtractFiles(const std::string& document)
{
    std::map<std::string, std::string> files;
    std::istringstream lines(document);
    for (std::string above, line; std::getline(lines, line); above = line) {
        if (!line.starts_with("```"))
            continue;
        std::string listing;
        while (std::getline(lines, line) && line != "```")
            listing += line + "\n";
        if (above.starts_with('`') && above.ends_with('`'))
            files[above.substr(1, above.size() - 2)] = listing;
    }
    return files;
}

/// How far down the picture the middle of the orange box is, from 0 to 1; -1 without one.
double FindBox(const console::TvPicture& picture)
{
    double sum = 0;
    int count = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (const GXColor color = picture.At(x, y); color.r > 2 * color.g) {
                sum += y;
                ++count;
            }
        }
    }
    return count > 0 ? sum / count / picture.height : -1;
}

/// The first Squirrel listing under a heading of the guide; empty when there is none.
std::string FindListingUnder(const std::string& document, std::string_view heading)
{
    constexpr std::string_view begin = "```squirrel\n";
    const std::size_t section = document.find("\n" + std::string(heading) + "\n");
    const std::size_t next = section == std::string::npos ? section : document.find("\n#", section + 1);
    const std::size_t start = section == std::string::npos ? section : document.find(begin, section);
    if (start == std::string::npos || start > next)
        return "";
    const std::size_t end = document.find("```\n", start + begin.size());
    return document.substr(start + begin.size(), end - start - begin.size());
}

Outcome PlayInAWindow(TestGame& game, std::string_view events)
{
    const Desktop desktop;
    EXPECT_TRUE(desktop.IsRunning());
    const std::unique_ptr<Process> program = game.Start(events, {"--log"}, Desktop::environment);
    return {program->Wait(), program->GetOutput(), program->GetErrors()};
}

TEST(Guide, ItsBoxFallsLandsAndJumps)
{
    constexpr std::string_view folder = "box/";
    std::map<std::string, std::string> files = ExtractFiles(ReadHostFile(KESTROVA_GUIDE));
    TestGame game;
    for (const auto& [name, text] : files)
        if (name.starts_with(folder))
            game.Put(name.substr(folder.size()), text);
    ASSERT_THAT(files["box.events"], EndsWith("power\n"));

    // In a window the start screen comes up later than headless.
    for (const bool in_window : {false, true}) {
        SCOPED_TRACE(in_window ? "in a window" : "headless");
        const Outcome outcome =
            in_window ? PlayInAWindow(game, files["box.events"]) : game.Play(files["box.events"], {"--log"});
        EXPECT_EQ(outcome.status, 0);
        EXPECT_THAT(outcome.GetPrinted(), ElementsAre("landed on the floor", "landed on the floor"));
        // Where the box is at a moment of the host's clock depends on how busy the host is, and so does whether the
        // physics must drop a step that a late frame left overdue, which it warns of.
        if (in_window)
            continue;
        EXPECT_THAT(outcome.errors, Not(HasSubstr("[*]")));

        const console::TvPicture landed = game.GetScreenshot("landed.png");
        EXPECT_NEAR(FindBox(game.GetScreenshot("falling.png")), 0.22, 0.1);
        EXPECT_NEAR(FindBox(landed), 0.68, 0.08);
        EXPECT_NEAR(FindBox(game.GetScreenshot("jumping.png")), 0.31, 0.1);

        // The floor's own colour, dimmed by the angle of the sun: 0.3 + 0.8 sin 0.9.
        EXPECT_THAT(landed.At(100, 460), LooksLike({95, 165, 95}, 3));
    }
}

TEST(Guide, ItsFlashSavePadsAMetafileOfAnyLengthAndKeepsOnlyOnePadding)
{
    const std::string recipe = FindListingUnder(ReadHostFile(KESTROVA_GUIDE), "### The save folder");
    ASSERT_THAT(recipe, HasSubstr("function SaveOnFlash("));
    TestGame game;
    game.Put("flash.nut", recipe);
    // Names of 32 lengths in a row give texts of every length modulo 32. Each is saved over the one before, then
    // loaded and saved again, as a game does with its options.
    game.PutProject(R"(
        function OnSetup(project) {
            Include("flash.nut")
            local saved = 0, kept = 0
            for (local name = "a"; name.len() <= 32; name += "b") {
                local options = MetafileNew()
                MetafileAddRootWithValue(options, "Name", name)
                local loaded = MetafileNew()
                if (SaveOnFlash(options, "options.nml") && MetafileLoad(loaded, "nand:options.nml") &&
                    SaveOnFlash(loaded, "options.nml") && MetafileLoad(loaded, "nand:options.nml"))
                    ++saved
                local roots = MetafileGetRoots(loaded)
                if (roots.len() == 2 && MetatagGetValue(roots[0]) == name)
                    ++kept
            }
            print(saved + " saved, " + kept + " kept; " + WiiGetLastErrorStrId())
        })");
    const Outcome outcome = game.Play(skip_notice + "2500 power\n", {"--log"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_THAT(outcome.GetPrinted(), ElementsAre("32 saved, 32 kept; WII_ERR_NONE")) << outcome.errors;
}

} // namespace
