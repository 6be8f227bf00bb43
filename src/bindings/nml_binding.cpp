/*
 * Lets scripts build, load, search and save metafiles, which are trees of named tags with values.
 * A script owns the file it creates, and the file owns its tags, so the tags handed to scripts are
 * plain pointers into that tree. Values from a script pass through StoreValue, which settles what
 * a tag can hold, both when a tag is created with a value and when one is changed. MetatagGetValue
 * goes the other way and turns the tag's type back into a script value.
 */
#include "bindings/areas.h"
#include "bindings/handles.h"
#include "bindings/toolkit.h"
#include "foundation/nml/parser.h"
#include "foundation/system/log.h"

namespace {

// An integer tag may hold -2 or -1 as its real value, so a script that must tell these cases apart
// asks MetatagGetType first.
constexpr int value_of_null_tag = -2;
constexpr int value_of_other_tag = -1;

std::vector<nMetaTag*> TagArray(nMetaRange tags)
{
    std::vector<nMetaTag*> array;
    // The loop variable has to be a reference: the array keeps the address of the tag in the tree,
    // and the address of a copy would dangle after each turn. The array is a snapshot, so tags
    // added later do not appear in it.
    for (nMetaTag& tag : tags)
        array.push_back(&tag);
    return array;
}

/// False, with the tag unchanged, for anything but a number, a bool or a string.
bool StoreValue(nMetaTag& tag, ScriptValue value)
{
    // A bool shares the integer's branch, so it comes back from MetatagGetValue as an integer and
    // its tag has the type TagType_Integer. Null, tables, arrays and the rest reach the default
    // branch, which logs and leaves the tag as it was.
    switch (value.Type()) {
    case OT_BOOL:
    case OT_INTEGER: tag.SetInt(value.As<int>()); return true;
    case OT_FLOAT: tag.SetFloat(value.As<float>()); return true;
    case OT_STRING: tag.SetString(value.As<const char*>()); return true;
    default: LOG_ERROR << "Cannot convert input Squirrel type to metatag value."; return false;
    }
}

/// Null gives an empty tag; a value that no tag can hold gives none.
std::unique_ptr<nMetaTag> CreateMetatagFromSquirrelStackEntry(ScriptValue value, const char* name)
{
    std::unique_ptr<nMetaTag> tag = MakeTag(name);
    // Null is tested first so that StoreValue does not reject and log it. The number 5 gives an
    // integer tag, null an empty one, and a table a null pointer, with the unused tag freed on
    // return. AddRoot and AddChild receive that null pointer in the last case.
    return value.Type() == OT_NULL || StoreValue(*tag, value) ? std::move(tag) : nullptr;
}

void MetatagSetValue(nMetaTag* tag, ScriptValue value)
{
    if (!tag)
        LOG_ERROR << "Cannot set NULL metatag value.";
    // The null test comes first and guards the dereference. A null tag logs the error above and
    // then this warning; a value of the wrong type logs the error from StoreValue and then this
    // warning.
    if (!tag || !StoreValue(*tag, value))
        LOG_WARNING << "Incorrect binding argument count.";
}

// OneOf lets a single native answer with three script types, chosen at run time by the type of the
// tag.
OneOf<int, float, const char*> MetatagGetValue(const nMetaTag& tag)
{
    switch (tag.GetType()) {
    case nMetaTag::Type::Int: return tag.GetInt();
    case nMetaTag::Type::Float: return tag.GetFloat();
    case nMetaTag::Type::String: return tag.GetString();
    default:
        LOG_ERROR << "Cannot get value from tag '" << tag.name << "'. Unsupported type.";
        // Empty tags, lists, binaries and shortcuts end here, so a script gets -1 and a log entry
        // for a tag that merely has children.
        return value_of_other_tag;
    }
}

void BindFiles(ScriptApi& api)
{
    // The unique_ptr hands ownership to the script side, whereas the tag functions give pointers
    // that own nothing.
    api.Function("MetafileNew", ".", "An empty metafile, which lives as long as a script holds it.",
                 [] { return std::make_unique<nMetaFile>(); });
    api.Function("MetafileDelete", ".u", "Does nothing: a metafile goes when scripts drop it.", [] {});
    api.Function("MetafileLoad", ".us",
                 "Replaces the content with a file's; whether that worked. The flash (`nand:`) reads whole units of 32 "
                 "bytes, so a file there of another length does not load.",
                 [](nMetaFile& file, const char* path) { return nMetaParser::Load(path, file); });
    api.Function("MetafileSave", ".us",
                 "Writes a file; whether that worked. On the flash (`nand:`) the file must be there already, as "
                 "`file(\"options.nml\", \"wb\").close()` makes `nand:options.nml`, and the text a whole number of "
                 "32-byte units long; otherwise it gives false, and the file keeps what it held.",
                 [](nMetaFile& file, const char* path) { return nMetaParser::Save(path, file); });
    api.Function("MetafileGetRoots", ".u", "The root tags.", [](nMetaFile& file) { return TagArray(file.Roots()); });
    // The new tag moves into the file, which owns it from then on; the script gets a handle to
    // fill in or to add children to.
    api.Function("MetafileAddRoot", ".us", "Appends an empty root tag and gives it.",
                 [](nMetaFile& file, const char* name) { return file.AddRoot(MakeTag(name)); });
    api.Function("MetafileAddRootWithValue", ".us.", "Appends a root tag with a number, bool or string and gives it.",
                 [](nMetaFile& file, const char* name, ScriptValue value) {
                     return file.AddRoot(CreateMetatagFromSquirrelStackEntry(value, name));
                 });
    api.Function("MetafileGetTag", ".us", "The tag at a path such as `Save:Time;`.",
                 [](nMetaFile& file, const char* path) { return file.GetTag(path); });
    api.Function("MetafileGetTypedTag", ".usi", "The tag at a path, if it has the `TagType_...`.",
                 [](nMetaFile& file, const char* path, nMetaTag::Type type) { return file.GetTypedTag(path, type); });
}

void BindTags(ScriptApi& api)
{
    api.Function("MetatagGetName", ".u", "The tag's name.", Getter<nMetaTag>(&nMetaTag::name),
                 IfNull("[Invalid Tag Pointer]"));
    api.Function("MetatagGetType", ".u", "The tag's `TagType_...`.", &nMetaTag::GetType);
    api.Function("MetatagGetValue", ".u", "The integer, float or string; -1 for other tags, -2 for a null one.",
                 MetatagGetValue, IfNull(value_of_null_tag));
    // Takes null tags as a pointer, so that MetatagSetValue can log them itself.
    api.Function("MetatagSetValue", ".u.", "Stores a number, bool or string. Integers keep 32 bits.", MetatagSetValue);
    api.Function("MetatagAddChild", ".us", "Appends an empty child and gives it; null if the tag has a value.",
                 [](nMetaTag& tag, const char* name) { return tag.AddChild(MakeTag(name)); });
    api.Function("MetatagAddChildWithValue", ".us.", "Appends a child with a number, bool or string and gives it.",
                 [](nMetaTag& tag, const char* name, ScriptValue value) {
                     return tag.AddChild(CreateMetatagFromSquirrelStackEntry(value, name));
                 });
    api.Function("MetatagGetTag", ".us", "The tag at a path below this one.",
                 [](nMetaTag& tag, const char* path) { return tag.GetTag(path); });
    api.Function("MetatagGetTypedTag", ".usi", "The tag at a path below this one, if it has the `TagType_...`.",
                 [](nMetaTag& tag, const char* path, nMetaTag::Type type) { return tag.GetTypedTag(path, type); });
    api.Function("MetatagGetChildren", ".u", "The child tags.", [](nMetaTag& tag) { return TagArray(tag.Children()); });
}

} // namespace

void RegisterNMLBinding(ScriptApi& api)
{
    api.BeginArea("Metafiles");
    BindFiles(api);
    BindTags(api);

    api.Constant("TagType_None", nMetaTag::Type::None);
    // The script names do not follow the enum here: TagType_Tag is its Empty and TagType_Node its
    // List.
    api.Constant("TagType_Tag", nMetaTag::Type::Empty);
    api.Constant("TagType_Node", nMetaTag::Type::List);
    api.Constant("TagType_Integer", nMetaTag::Type::Int);
    api.Constant("TagType_Real", nMetaTag::Type::Float);
    api.Constant("TagType_String", nMetaTag::Type::String);
    api.Constant("TagType_Binary", nMetaTag::Type::Binary);
    api.Constant("TagType_Shortcut", nMetaTag::Type::Shortcut);
}
