#pragma once

#include "audio/mixer.h"
#include "engine/engine.h"
#include "foundation/io/archive_fs.h"
#include "render/gx/gx_renderer.h"
#include "scene/project/project.h"

/// The runtime as a whole, on a console that is on and has the shell installed. It is never destroyed: a game ends by
/// leaving the console.
class Application {
public:
    Application();

    /// Starts everything up, and then runs frames for ever.
    [[noreturn]] void Run();

private:
    void StartUp();
    void OpenVideo();
    void ConnectArchive();
    void ReadProject();

    void RunGameFrame();
    void RunMenuFrame();

    nIOArchiveFS archive_fs;
    bool archive_connected = false;
    nEngine engine;
    nProject project;
    nWiiGXRenderer renderer{engine, true};
    nWiiMixer mixer{engine, true};
};
