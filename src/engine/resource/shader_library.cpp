/*
 * Fills the renderer's shader list from NML libraries. LoadShaderLibrary picks the list of one
 * profile and walks its entries in order: AddShader turns an entry into a shader, and
 * IncludeShaderLibrary calls back into LoadShaderLibrary for another file. The paths in
 * shader_libraries are shared by these nested calls and keep a library from being read twice.
 */
#include "engine/resource/shader_library.h"

#include "engine/device/renderer.h"
#include "engine/hooks.h"
#include "foundation/nml/parser.h"
#include "foundation/system/log.h"

namespace {

/// `path` becomes the one that the host redirected it to, if it did.
std::unique_ptr<nMetaFile> ReadLibrary(nString& path)
{
    auto file = nMetaParser::Load(path.c_str());
    if (file || !MissingShaderLibraryHook)
        return file;

    // The hook may rewrite path in place. The load is then tried once more, and a second failure
    // is returned as null.
    MissingShaderLibraryHook(path);
    return nMetaParser::Load(path.c_str());
}

/// Null unless there is such a child and it holds a string.
const char* GetChildString(const nMetaFile& file, const nMetaTag& tag, const char* path)
{
    const nMetaTag* child = tag.GetTag(path, &file);
    return child ? child->GetString() : nullptr;
}

} // namespace

bool nRenderer::LoadShaderLibrary(const char* path, const char* profile)
{
    if (!path)
        return false;
    // The path alone is the key; the profile plays no part in this test.
    if (shader_libraries.Contains(path))
        return true;

    LOG_INFO << "Loading shader library '" << path << "' (profile " << (profile ? profile : "'Default'") << ")...";
    nString library = path;
    const std::unique_ptr<nMetaFile> file = ReadLibrary(library);
    // A library that could not be read is not recorded, so a later call tries it again.
    if (!file)
        return false;

    CallHook(LoadSuccessShaderLibraryHook, library);
    // Under both names, or a redirected library that includes itself would be read without end.
    shader_libraries.Add(path);
    shader_libraries.Add(library);

    // The profile name becomes a tag path: a null profile looks up "Default;".
    const nString profile_path = nString::Format("%s;", profile ? profile : "Default");
    const nMetaTag* entries = file->GetTypedTag(profile_path.c_str(), nMetaTag::Type::List);
    if (!entries)
        return false;

    // A bad entry or a failed include is logged and skipped; the remaining entries are still read
    // and the result is still true.
    for (const nMetaTag& entry : entries->Children(file.get())) {
        if (entry.name == "Include")
            IncludeShaderLibrary(*file, entry);
        else if (entry.name == "Shader")
            AddShader(*file, entry, library);
    }
    LOG_INFO << "Done, " << shaders.GetCount() << " shader(s) in library.\n\n";
    return true;
}

void nRenderer::IncludeShaderLibrary(const nMetaFile& file, const nMetaTag& tag)
{
    const char* uri = GetChildString(file, tag, "Uri;");
    const char* profile = GetChildString(file, tag, "Tag;");
    // Both tags are required: a missing Tag does not fall back to "Default" here.
    if (!uri || !profile) {
        LOG_ERROR << "incomplete Include() command.";
        return;
    }

    LOG_INFO << "-- Loading external shader library '" << uri << "'.";
    if (!LoadShaderLibrary(uri, profile))
        LOG_ERROR << "failed to load shader library.";
}

void nRenderer::AddShader(const nMetaFile& file, const nMetaTag& tag, const nString& library)
{
    const char* name = GetChildString(file, tag, "Name;");
    const char* vertex = GetChildString(file, tag, "Vertex;");
    const char* pixel = GetChildString(file, tag, "Pixel;");
    if (!name || !vertex || !pixel) {
        LOG_ERROR << "shader incomplete (check <id>, <vertex> and <pixel> tags).";
        return;
    }

    if (std::unique_ptr<nShader> shader = LoadShader(name, vertex, pixel)) {
        // Has to be set before the move below, which leaves shader empty.
        shader->library = library;
        shaders.Add(std::move(shader));
    }
}
