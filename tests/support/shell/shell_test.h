#pragma once

#include "platform/os/exit.h"
#include "support/engine/test_engine.h"
#include "support/render/render_test.h"

/// The base of fixtures that need the shell as the program sets it up: the video open, the flash started, the title
/// "Kestrova" by "Vantrelle". The mixer only takes notes.
class ShellTest : private EngineDefaults, public RenderTest {
protected:
    explicit ShellTest(const console::Config& config = {});
    ~ShellTest() override;

    /// How `body` left the game; nothing when it returned.
    static std::optional<console::ExitReason> ExitOf(std::function<void()> body);

    RecordingMixer mixer{engine};
};
