/*
 * Turns a ScriptReference into one Markdown text: the hand-written preface, a linked list of
 * areas, then for each area a table of its functions and, if it has any, one of its constants.
 * FormatScriptReference joins the parts, which the helpers return as strings without shared state.
 * Areas and their order come from the functions alone, so a constant is printed only where some
 * function has the same area.
 */
#include "script_reference/script_reference.h"

#include "script/binder/script_api.h"
#include "script_reference/preface.h"

#include <algorithm>
#include <cctype>

namespace {

/// As in the `EngineType...` constants.
std::string KindName(SqSafePtrType kind)
{
    std::string name = SqSafePtrTypeToString::c_str(kind);
    std::erase(name, ' ');
    return name;
}

std::string TypeName(const ScriptTypeInfo& type)
{
    return type.name ? type.name : KindName(type.kind);
}

void AppendToList(std::string& list, const std::string& entry)
{
    list += (list.empty() ? "" : ", ") + entry;
}

/// What Markdown calls the place of a heading.
std::string Anchor(std::string heading)
{
    // "Sound, Music" gives "#sound-music": blanks become hyphens first, then whatever is neither a
    // hyphen nor alphanumeric goes. In the other order the blanks would be lost and the words run
    // together.
    for (char& c : heading)
        c = c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::erase_if(heading, [](unsigned char c) { return c != '-' && !std::isalnum(c); });
    return '#' + heading;
}

/// In order of registration.
std::vector<std::string> ListAreas(const ScriptReference& reference)
{
    std::vector<std::string> areas;
    for (const ScriptReference::Function& function : reference.functions)
        if (std::find(areas.begin(), areas.end(), function.area) == areas.end())
            areas.emplace_back(function.area);
    return areas;
}

std::string FormatContents(const std::vector<std::string>& areas)
{
    std::string text = "\n## Areas\n\n";
    for (const std::string& area : areas)
        text += "- [" + area + "](" + Anchor(area) + ")\n";
    return text;
}

std::string FormatFunction(const ScriptReference& reference, const ScriptReference::Function& function)
{
    std::string parameters, aliases;
    for (const ScriptTypeInfo& parameter : function.parameters)
        AppendToList(parameters, TypeName(parameter));
    // The search covers all areas, so an alias is named beside its function even when registered
    // under another area.
    for (const ScriptReference::Function& other : reference.functions)
        if (other.alias_of == function.name)
            AppendToList(aliases, '`' + other.name + '`');

    // The summary goes in unescaped, so a line break or a '|' in it would break the table row.
    return "| `" + function.name + '(' + parameters + ")` | " + TypeName(function.result) + " | " + function.summary +
           (aliases.empty() ? "" : " Also " + aliases + '.') + " |\n";
}

std::string FormatConstant(const ScriptReference::Constant& constant, bool with_meaning)
{
    const int* integer = std::get_if<int>(&constant.value);
    const std::string value =
        integer ? std::to_string(*integer) : "a null " + KindName(std::get<SqSafePtrType>(constant.value));
    return "| `" + constant.name + "` | " + value + (with_meaning ? " | " + std::string(constant.meaning) : "") +
           " |\n";
}

std::string FormatConstants(const ScriptReference& reference, const std::string& area)
{
    std::vector<const ScriptReference::Constant*> constants;
    for (const ScriptReference::Constant& constant : reference.constants)
        if (constant.area == area)
            constants.push_back(&constant);
    // Without constants the area gets no table at all, not even its head.
    if (constants.empty())
        return "";

    // A third column only where some constant needs one.
    const bool with_meaning = std::any_of(constants.begin(), constants.end(),
                                          [](const ScriptReference::Constant* constant) { return *constant->meaning; });
    // The head must have as many columns as the rows, so FormatConstant gets the same flag. A
    // constant without a meaning then has an empty last cell.
    std::string text =
        with_meaning ? "\n| constant | value | |\n|---|---|---|\n" : "\n| constant | value |\n|---|---|\n";
    for (const ScriptReference::Constant* constant : constants)
        text += FormatConstant(*constant, with_meaning);
    return text;
}

std::string FormatArea(const ScriptReference& reference, const std::string& area)
{
    std::string text = "\n## " + area + "\n\n| function | result | |\n|---|---|---|\n";
    // An alias gets no row of its own, as FormatFunction names it in the row of its original.
    for (const ScriptReference::Function& function : reference.functions)
        if (function.area == area && function.alias_of.empty())
            text += FormatFunction(reference, function);
    return text + FormatConstants(reference, area);
}

} // namespace

std::string FormatScriptReference(const ScriptReference& reference)
{
    const std::vector<std::string> areas = ListAreas(reference);
    std::string text = script_reference_preface + FormatContents(areas);
    for (const std::string& area : areas)
        text += FormatArea(reference, area);
    return text;
}
