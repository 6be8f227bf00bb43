/*
 * Turns a script's table into a `TextState`. The table is walked once, and each string key picks
 * the reader for its field, which writes into a local copy of the state. Entries that cannot be
 * used are dropped one by one, so the rest of the table still applies.
 */
#include "bindings/text_parameters.h"

#include "foundation/system/log.h"
#include "ui/scene2d.h"

#include <algorithm>
#include <span>
#include <string_view>

namespace {

/// In the order of `TextAlign` and of `TextFormat`.
constexpr std::string_view alignment_names[] = {"left", "right", "center", "justify"};
constexpr std::string_view format_names[] = {"standard", "paragraph", "column"};

bool IsNumber(ScriptValue value)
{
    return value.Type() == OT_INTEGER || value.Type() == OT_FLOAT;
}

void ReadNumber(ScriptValue value, int& field)
{
    if (IsNumber(value))
        field = value.As<int>();
}

void ReadColor(ScriptValue value, TextState& state)
{
    if (!IsNumber(value))
        return;
    const int abgr = value.As<int>();
    // Red is the lowest byte: 0x80FF4020 gives r 32, g 64, b 255 and a 128. The shift binds
    // tighter than `&`, and the mask drops the sign bits that come in when a negative number is
    // shifted.
    state.r = abgr & 0xFF;
    state.g = abgr >> 8 & 0xFF;
    state.b = abgr >> 16 & 0xFF;
    state.a = abgr >> 24 & 0xFF;
}

template <typename Enum>
void ReadChoice(ScriptValue value, Enum& field, std::span<const std::string_view> names, const char* what)
{
    const char* name = value.As<const char*>();
    if (!name)
        return;
    // The match is exact and gives a position: for alignments "center" is at index 2, which is
    // cast to the enum. "Center" is not found, so the field keeps its value and a warning is
    // logged.
    if (const auto found = std::find(names.begin(), names.end(), name); found != names.end())
        field = static_cast<Enum>(found - names.begin());
    else
        LOG_WARNING << "unknown text " << what << " command '" << name << "'.";
}

void ReadParameter(std::string_view key, ScriptValue value, TextState& state)
{
    if (key == "size")
        ReadNumber(value, state.size);
    else if (key == "color")
        ReadColor(value, state);
    else if (key == "align")
        ReadChoice(value, state.align, alignment_names, "alignment");
    else if (key == "format")
        ReadChoice(value, state.format, format_names, "format");
    else if (key == "tracking")
        ReadNumber(value, state.tracking);
    else if (key == "heading")
        ReadNumber(value, state.heading);
    else
        LOG_WARNING << "unknown text attribute '" << key << "'.";
}

} // namespace

TextState IterateTextParameters(ScriptValue table, TextState state)
{
    table.ForEach([&](ScriptValue key, ScriptValue value) {
        // A key that is no string is passed over without a warning.
        if (const char* name = key.As<const char*>())
            ReadParameter(name, value, state);
    });
    return state;
}

TextState MakeTextState(const char* font_name, ScriptValue table)
{
    TextState state;
    // No key of the table sets the font, so this choice stands.
    state.font = nScene2D::GetFont(font_name);
    return IterateTextParameters(table, state);
}
