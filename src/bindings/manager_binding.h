#pragma once

struct SQVM;
struct ScriptReference;

/// Puts the whole script API into the root table of a machine that was just opened.
void RegisterManagerBinding(SQVM* vm);

/// Every function and constant of the API.
ScriptReference DescribeScriptApi();
