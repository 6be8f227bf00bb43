#pragma once

#include "support/engine/test_engine.h"
#include "support/platform/console_test.h"

/// The base of every fixture that needs an engine. Tests use its `engine`, `renderer`, `mixer` and `files`.
class EngineTest : public ConsoleTest, public TestEngine {
protected:
    explicit EngineTest(const console::Config& config = {}) : ConsoleTest(config) {}
};
