#pragma once

#include "audio/mixer.h"
#include "engine/resource/sound.h"
#include "support/engine/test_engine.h"

/// An engine with the console's mixer open, over a memory file system. It needs a console that is on.
struct TestMixer {
    TestMixer() { mixer.OpenAudio(); }

    /// A sound of the engine's resource set, with these bytes for its file.
    nSound* NewSound(std::string_view file);

    /// Lets about that much time pass the way a game does, with an update of the mixer every 15 ms.
    void Play(int milliseconds);

    EngineDefaults defaults;
    MemoryFiles files;
    nEngine engine;
    nWiiMixer mixer{engine, true};
};
