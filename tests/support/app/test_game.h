#pragma once

#include "support/app/process.h"
#include "support/platform/tv_pictures.h"

#include <memory>

/// How a run of the program went.
struct Outcome {
    int status = 0;
    std::string output;
    std::string errors; ///< With "--log", the log.

    /// The lines that scripts printed to the log.
    std::vector<std::string> GetPrinted() const;
};

/// Runs the real program on a disc, in a folder and with a flash of its own:
///
///     TestGame game;
///     game.PutProject("function OnSetup(project) { print(\"hello\") }");
///     const Outcome outcome = game.Play(skip_notice + "3000 screenshot a.png\n3000 power", {"--log"});
///     game.GetScreenshot("a.png");
class TestGame {
public:
    using Arguments = std::vector<std::string>;

    /// The disc is packed from the files that are `Put`.
    TestGame() = default;
    /// The disc is ready-made.
    explicit TestGame(std::filesystem::path packed_disc) : disc(std::move(packed_disc)), packed(true) {}

    void Put(std::string_view name, std::string_view bytes);
    /// A project whose script class has these members.
    void PutProject(std::string_view members);

    /// Headless, to its end. The events should end it.
    Outcome Play(std::string_view events, const Arguments& options = {});
    /// In a window, unless the options say otherwise.
    std::unique_ptr<Process> Start(std::string_view events, const Arguments& options,
                                   const Arguments& environment = {});

    /// Packs it if need be.
    std::filesystem::path GetDisc();
    /// A file in the folder that the program runs in, where the events' files go.
    std::filesystem::path GetPath(std::string_view name) const { return folder.GetPath() / name; }
    /// A file in the title's home on the flash.
    std::filesystem::path GetSavePath(std::string_view name) const { return GetPath("flash/home") / name; }
    console::TvPicture GetScreenshot(std::string_view name) const { return LoadScreenshot(GetPath(name)); }

private:
    TemporaryFolder folder;
    std::filesystem::path disc = GetPath("disc");
    bool packed = false;
};

/// The program `kestrova` of this build.
std::filesystem::path GetProgramPath();

/// Events that skip the health-and-safety notice. The project is set up before 2200 ms.
inline const std::string skip_notice = "1600 press 0 a\n1650 release 0 a\n";

/// The events of a short press on remote 0.
std::string Tap(int time, std::string_view button);
