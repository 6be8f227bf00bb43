#pragma once

#include "support/app/test_game.h"

/// Runs the real program on the sample game's disc.
class SampleGame : public TestGame {
public:
    SampleGame() : TestGame(KESTROVA_SAMPLE_DISC) {}

    /// The events of a whole run. Its results are on screen at `results_time`, and it powers off at `power_time`.
    static std::string GetPlaythrough() { return ReadHostFile(KESTROVA_SAMPLE_EVENTS); }

    static constexpr int results_time = 27'500;
    static constexpr int power_time = 30'500;
};

/// One line of events.
inline std::string At(int time, std::string_view event)
{
    return std::to_string(time) + " " + std::string(event) + "\n";
}
