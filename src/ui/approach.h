#pragma once

#include "engine/ace.h"

/// `value` after `dt` seconds of a command that takes it to `target`. The step starts from the present value, so a
/// command follows whatever else changes it meanwhile.
inline float Approach(float value, float target, const nACECommand& command, float dt)
{
    return value + dt / command.remaining * (target - value);
}
