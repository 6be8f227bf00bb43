#pragma once

#include "support/platform/console_test.h"
#include "support/platform/tv_pictures.h"
#include "support/render/test_stage.h"

/// The base of fixtures that draw with the console renderer and look at the TV.
class RenderTest : public ConsoleTest, public TestStage {
protected:
    explicit RenderTest(const console::Config& config = {}) : ConsoleTest(config) {}
};
