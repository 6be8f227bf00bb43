#pragma once

#include "script/binder/script_type.h"
#include "ui/text/text_state.h"

/// Gives `state` with the settings of a script's table: "size", "color", "align", "format", "tracking" and "heading".
/// A value of the wrong type changes nothing. Unlike every other packed colour, this one is 0xAABBGGRR.
TextState IterateTextParameters(ScriptValue table, TextState state);

/// The default state in the open font of that name, with the settings of the table.
TextState MakeTextState(const char* font_name, ScriptValue table);
