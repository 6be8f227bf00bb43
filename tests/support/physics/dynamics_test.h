/*
 * Gives physics tests a body scene on the fixture's engine and a gravity switch.
 */
#pragma once

#include "support/engine/engine_test.h"
#include "support/foundation/math_checks.h"
#include "support/physics/body_scene.h"

class DynamicsTest : public EngineTest {
protected:
    void SwitchGravityOff() { world.gravity = {}; }

    BodyScene scene{engine};
    Tau& world = scene.physics;
};
