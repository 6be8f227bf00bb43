#pragma once

#include "support/platform/test_console.h"

#include <gtest/gtest.h>

/// The base of every fixture that needs the console: it is on before the fixture's members are built, and off after
/// they are gone. To see a panic or any other way of leaving the game, use console::CatchExit.
class ConsoleTest : public testing::Test, public TestConsole {
protected:
    explicit ConsoleTest(const console::Config& config = {}) : TestConsole(config) {}
};
