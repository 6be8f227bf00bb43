#pragma once

#include "audio/mixer.h"
#include "engine/engine.h"
#include "foundation/io/archive_fs.h"
#include "render/gx/gx_renderer.h"
#include "scene/project/project.h"

#include <memory>

/// The runtime as a whole, on a console that is on and has the shell installed. It is never destroyed: a game ends by
/// leaving the console.
///
/// The engine and the project, the renderer and the mixer are each built at their own step of the start-up: after the
/// ROM font and the script-error hook, the first before the error manager, the second with the video and the third
/// once the disc is read. The flash starts after the archive is connected, as the project names the game's saves.
class Application {
public:
    /// With `save_folder_per_disc`, the flash is the folder of the save folder that NameSaveFolder names for this disc.
    explicit Application(bool save_folder_per_disc = false) : save_folder_per_disc(save_folder_per_disc) {}

    /// Starts everything up, and then runs frames for ever.
    [[noreturn]] void Run();

private:
    void StartUp();
    void BuildEngine();
    void OpenVideo();
    void ConnectArchive();
    void StartFlash();
    void OpenAudio();
    void ReadProject();

    void RunGameFrame();
    void RunMenuFrame();

    bool save_folder_per_disc;
    nIOArchiveFS archive_fs;
    std::unique_ptr<nEngine> engine;
    std::unique_ptr<nProject> project;
    std::unique_ptr<nWiiGXRenderer> renderer;
    std::unique_ptr<nWiiMixer> mixer;
};
