#pragma once

#include "support/platform/console_test.h"
#include "support/scene/test_scene.h"

/// The base of every fixture that needs a scene; see `TestScene`. A script error fails the test.
class SceneTest : public ConsoleTest, public TestScene {
protected:
    void TearDown() override { EXPECT_EQ(runner.GetErrors(), ""); }
};
