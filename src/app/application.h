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
/// once the disc is read.
class Application {
public:
    /// Starts everything up, and then runs frames for ever.
    [[noreturn]] void Run();

private:
    void StartUp();
    void BuildEngine();
    void StartFlash();
    void OpenVideo();
    void ConnectArchive();
    void OpenAudio();
    void ReadProject();

    void RunGameFrame();
    void RunMenuFrame();

    nIOArchiveFS archive_fs;
    std::unique_ptr<nEngine> engine;
    std::unique_ptr<nProject> project;
    std::unique_ptr<nWiiGXRenderer> renderer;
    std::unique_ptr<nWiiMixer> mixer;
};
