#pragma once

#include "engine/engine.h"
#include "support/engine/recording_mixer.h"
#include "support/engine/recording_renderer.h"
#include "support/foundation/memory_files.h"

/// Puts the engine's statics and hooks back to their defaults, at both ends of its life.
struct EngineDefaults {
    EngineDefaults() { Restore(); }
    ~EngineDefaults() { Restore(); }

    static void Restore();
};

/// An engine with recording devices, over a memory file system. It needs a console that is on: benchmarks put a
/// `TestConsole` in front of it, and tests derive from `EngineTest`.
struct TestEngine {
    EngineDefaults defaults;
    MemoryFiles files;
    nEngine engine;
    RecordingRenderer renderer{engine};
    RecordingMixer mixer{engine};
};
