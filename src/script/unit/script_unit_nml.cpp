/*
 * Reads a unit's script, class and parameters from a `ScriptUnit` tag and writes them back.
 * Reading only fills the fields; they take effect when the unit is next opened. Empty fields are
 * left out on writing, so reading has to treat a missing one as empty.
 */
#include "script/unit/script_unit.h"

#include "foundation/nml/fields.h"
#include "foundation/system/log.h"

namespace {

nScriptParm ReadParameter(const nMetaTag& id, const nMetaTag& value)
{
    nScriptParm parameter{id.GetString(), {}};
    switch (value.GetType()) {
    case nMetaTag::Type::Int: parameter.SetInteger(value.GetInt()); break;
    case nMetaTag::Type::Float: parameter.SetReal(value.GetFloat()); break;
    case nMetaTag::Type::String: parameter.SetString(value.GetString()); break;
    // The parameter is still returned, without a value: the unit keeps it, and on opening logs an
    // error and sets the member to -1.
    default: LOG_WARNING << "parameter '" << parameter.name << "' type is invalid.";
    }
    return parameter;
}

void ReadParameters(const nMetaFile& file, const nMetaTag& list, nScriptUnit& unit)
{
    for (const nMetaTag& entry : list.Children(&file)) {
        const nMetaTag* id = entry.GetTag("Id;", &file);
        const nMetaTag* value = entry.GetTag("Value;", &file);
        if (id && value)
            unit.AddParameter(ReadParameter(*id, *value));
        else
            LOG_WARNING << "Incomplete script parameter declaration ignored.";
    }
}

void WriteParameter(nMetaWriter out, const nScriptParm& parameter)
{
    out.Write("Id", parameter.name);
    const auto write = [&]<typename T>(const T& value) {
        // A parameter without a value gets an `Id` alone, which `ReadParameters` skips as
        // incomplete when it is read back.
        if constexpr (!std::is_same_v<T, std::monostate>)
            out.Write("Value", value);
    };
    std::visit(write, parameter.value);
}

} // namespace

bool nScriptUnit::FromMetaTag(nMetaFile& file, const nMetaTag& tag)
{
    if (tag.name != "ScriptUnit")
        return false;
    // Only these two are cleared. Parameters pile up: reading a tag with 2 of them twice leaves 4,
    // and of two with the same name the later is set last.
    script.Empty();
    class_name.Empty();
    ReadFields(file, tag,
               {
                   {"Script", script},
                   {"Class", class_name},
                   {"ParmList", [&](const nMetaTag& list) { ReadParameters(file, list, *this); }},
               });
    return true;
}

std::unique_ptr<nMetaTag> nScriptUnit::AsMetaTag(nMetaFile& file) const
{
    if (script.IsEmpty() && class_name.IsEmpty() && parameters.empty())
        return nullptr;

    nMetaWriter out(file, "ScriptUnit");
    out.WriteUnless("Script", script, {});
    out.WriteUnless("Class", class_name, {});
    if (!parameters.empty()) {
        nMetaWriter list = out.List("ParmList");
        for (const nScriptParm& parameter : parameters)
            WriteParameter(list.List("Parm"), parameter);
    }
    return out.Finish();
}
