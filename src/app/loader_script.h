#pragma once

/// Runs "loadcallback.nut" on a machine of its own, and has the engine call it while resources load, so that a game can
/// move its loading screen. Each of these root functions is optional, and is given the engine and the project:
/// `OnEnableLoadCallback`, `OnDisableLoadCallback` and, after every load, `OnLoadCallback`.
void StartLoaderScript();
