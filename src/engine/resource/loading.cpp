// How the engine finds, loads and shares resources.

#include "engine/device/renderer.h"
#include "engine/engine.h"
#include "engine/geometry/geometry.h"
#include "engine/resource/load_scope.h"
#include "engine/resource/sound.h"
#include "engine/resource/texture.h"
#include "foundation/io/stream.h"
#include "foundation/nml/parser.h"
#include "foundation/system/log.h"
#include "foundation/system/system.h"
#include "picture/io/picture_io.h"

namespace {

/// The search for the file of a resource.
struct ResourceFile {
    // The cleaned name serves as the key for sharing, while the path stays as requested for the
    // file search.
    explicit ResourceFile(const char* requested) : name(nString(requested).CleanPath()), path(requested) {}

    /// Looks for the file and, failing that, lets `missing_hook` name another. Returns whether the hook was asked: then
    /// the resource goes by the name of that file, under which it may have been loaded before.
    bool LocateOrRedirect(void (*missing_hook)(nString&))
    {
        found = nStream::LocateFile(path);
        if (found || !missing_hook)
            return false;

        missing_hook(path);
        name = path;
        nIOBaseFS::StripSearchPath(name);
        found = nStream::LocateFile(path);
        // True even if the second search failed: the name has changed, so the caller must look in
        // the set again. The outcome of the search is in `found`.
        return true;
    }

    nString name; ///< What the resource is called and shared by.
    nString path;
    bool found = false;
};

void ReadGeometry(nGeometry& geometry, const ResourceFile& file)
{
    // A failure is only logged. The geometry stays as created, so `LoadGeometry` returns an object
    // even when there is no file.
    if (!file.found) {
        LOG_ERROR << "Failed to locate '" << file.name << "', could not load geometry.";
        return;
    }

    geometry.file_name = file.path;
    if (geometry.FromMetaFile(file.path.c_str()))
        CallHook(LoadSuccessGeometryHook, &geometry);
    else
        LOG_ERROR << "Failed to load geometry from '" << file.path << "'.";
}

void ReadSound(nSound& sound, const ResourceFile& file)
{
    LOG_INFO << "Loading sound '" << file.name << "'.";
    if (!file.found) {
        LOG_ERROR << "Failed to locate '" << file.name << "', could not load sound.";
        return;
    }

    sound.file_name = file.path;
    if (nSampleIO::Load(sound, file.path.c_str()))
        CallHook(LoadSuccessSoundHook, &sound);
    else
        LOG_ERROR << "Failed to load sound from '" << file.path << "'.";
}

void ReadTextureAttributes(nTexture& texture, nString path)
{
    // Works on its own copy of the path: "rock.png" becomes "rock.nmd", and the caller's path
    // still names the picture.
    path.FileSwapExtension(".nmd");
    nMetaFile attributes;
    if (!nStream::LocateFile(path) || !nMetaParser::Load(path.c_str(), attributes))
        return;

    LOG_INFO << "Loading texture '" << texture.name << "' engine attributes.";
    for (const nMetaTag& tag : attributes.Roots())
        if (tag.name == "Priority")
            texture.priority = tag.GetFloat();
}

/// Unlike other resources, a texture also answers to the path that it was found under.
nTexture* FindSharedTexture(const nResourceSet& set, const nString& name)
{
    // An empty name is not compared with the sources, or it would match a texture whose source has
    // not been set.
    const auto* item = set.textures.FindIf(
        [&](const nTexture* texture) { return texture->name == name || (!name.IsEmpty() && texture->source == name); });
    return item ? item->value : nullptr;
}

} // namespace

nResourceSet* nEngine::NewResourceSet()
{
    // The engine's list owns the set; the caller gets a plain pointer to it.
    return resource_sets.Append(std::make_unique<nResourceSet>())->value.get();
}

nResourceSet* nEngine::SetResourceSet(nResourceSet* set)
{
    // Hands back the former set so that the caller can restore it. Null selects the default set,
    // so there is a current set afterwards in either case.
    return std::exchange(current_set, set ? set : &default_set);
}

nGeometry* nEngine::LoadGeometry(const char* name, bool share, bool keep_in_set, bool defer_setup)
{
    if (!name)
        return nullptr;
    if (!share)
        LOG_INFO << "Ignoring geometry cache for '" << name << "'.";

    ResourceFile file(name);
    nGeometry* geometry = share ? current_set->FindGeometry(file.name) : nullptr;
    if (!geometry && file.LocateOrRedirect(MissingGeometryHook))
        geometry = current_set->FindGeometry(file.name);

    const bool is_new = !geometry;
    if (is_new)
        geometry = nGeometry::New(*this, file.name.c_str());

    // Must come before the read, whose hook may run a script that empties the set. It lasts until
    // the return and so covers `NotifyLoad` too.
    const nLoadScope loading(*geometry);
    if (is_new) {
        // The geometry is taken out of the set only after the read, so a proxy that names the same
        // file meanwhile can find it there.
        ReadGeometry(*geometry, file);
        if (!keep_in_set)
            geometry->SetResourceSet(nullptr);
        if (!defer_setup)
            geometry->Setup();
    } else if (!defer_setup && !geometry->IsSetUp() && !geometry->IsBeingRead()) {
        // A shared copy whose set-up was put off, such as a collision mesh's, would otherwise never be drawn. One that
        // a proxy of its own file asks for is still being read, and is left to the load that reads it.
        geometry->Setup();
    }
    NotifyLoad();
    return geometry;
}

nTexture* nEngine::LoadTexture(const char* name, bool share, bool keep_in_set, float priority, bool defer_setup)
{
    if (!name)
        return nullptr;

    const nSystemScope area(Area::Scene3D);
    ResourceFile file(name);
    nTexture* texture = share ? FindSharedTexture(*current_set, file.name) : nullptr;
    if (!texture && file.LocateOrRedirect(MissingTextureHook))
        texture = current_set->FindTexture(file.name);

    const bool is_new = !texture;
    if (is_new)
        texture = nTexture::New(*this, file.name.c_str());

    const nLoadScope loading(*texture);
    if (is_new) {
        ReadTextureAttributes(*texture, file.path);
        SetTextureContent(texture, file.path.c_str());
        // Comes last so that the caller's priority beats the one from the attribute file. An
        // argument equal to the default counts as not given and leaves the file's value alone.
        if (priority != default_texture_priority)
            texture->priority = priority;
        if (!keep_in_set)
            texture->LeaveResourceSet();
    }
    // Applies to shared textures as well as new ones. A caller that defers must see to the set-up
    // itself, as `LoadStageTexture` does once it has set the flags.
    if (setup_on_the_fly && !defer_setup)
        texture->RenderSetup();
    NotifyLoad();
    return texture;
}

bool nEngine::SetTextureContent(nTexture* texture, const char* path)
{
    nString located = path;
    if (!texture || !path || !nStream::LocateFile(located))
        return false;

    // Recorded before the content is loaded, so the texture can be found by this path even if that
    // fails.
    texture->source = located;
    if (!renderer->LoadCookedTexture(texture, path))
        return false;
    CallHook(LoadSuccessTextureHook, texture);
    return true;
}

nPicture* nEngine::LoadPicture(const char* name, bool share, bool keep_in_set)
{
    if (!name)
        return nullptr;

    const nSystemScope area(Area::Scene2D);
    // A shared picture returns at once, without a load notification.
    if (nPicture* shared = share ? current_set->FindPicture(name) : nullptr)
        return shared;

    auto* picture = new nPicture;
    // The picture is returned even if this fails; only the hook is skipped. The hook sees it
    // before the conversion to RGBA8.
    if (nPictureIO::Load(*picture, name))
        CallHook(LoadSuccessPictureHook, picture);
    NotifyLoad();
    picture->Convert(nPixelFormat::RGBA8);
    // It joins the set after the callbacks, so a script that empties the set during them cannot
    // delete it. Without `keep_in_set` it is not added to the set, and the caller has to delete
    // it.
    if (keep_in_set)
        current_set->pictures.Append(picture);
    return picture;
}

bool nEngine::UnloadPicture(const char* name)
{
    const nSystemScope area(Area::Scene2D);
    // The picture is deleted when this goes out of scope, after `Remove` has taken its pointer off
    // the list.
    const std::unique_ptr<nPicture> picture(name ? current_set->FindPicture(name) : nullptr);
    return picture && current_set->pictures.Remove(picture.get());
}

nSound* nEngine::LoadSound(const char* name)
{
    if (!name)
        return nullptr;

    const nSystemScope area(Area::Mixer);
    ResourceFile file(name);
    // Sounds have no switch against sharing, so the set is searched for each request.
    nSound* sound = current_set->FindSound(file.name);
    if (!sound && file.LocateOrRedirect(MissingSoundHook))
        sound = current_set->FindSound(file.name);

    const bool is_new = !sound;
    if (is_new)
        sound = nSound::New(*this, file.name.c_str());

    const nLoadScope loading(*sound);
    if (is_new) {
        ReadSound(*sound, file);
        // Only new sounds are set up here. One loaded while this was off waits for
        // `SetupResources`.
        if (setup_on_the_fly)
            sound->Setup();
    }
    NotifyLoad();
    return sound;
}

void nEngine::SetupResources()
{
    // Covers the current set alone; resources in other sets need their own call after
    // `SetResourceSet`.
    for (nTexture* texture : current_set->textures)
        texture->RenderSetup();
    for (nGeometry* geometry : current_set->geometries)
        geometry->Setup();
    for (nSound* sound : current_set->sounds)
        sound->Setup();
}

void nEngine::DeleteResources()
{
    current_set->Delete();
}

void nEngine::ResourceUpdateStreamInterface(int dt)
{
    for (nTexture* texture : current_set->textures)
        texture->UpdateStreamInterface(dt);
}
