#pragma once

class ScriptApi;

/// The natives and constants that need no engine: assertions, arithmetic, tests of safe pointers and their kinds.
void RegisterCoreBinding(ScriptApi& api);
