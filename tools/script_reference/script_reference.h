#pragma once

#include <string>

struct ScriptReference;

/// The text of docs/script-api.md: a preface, then the functions and constants of each area.
std::string FormatScriptReference(const ScriptReference& reference);
