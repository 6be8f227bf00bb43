/*
 * Checks how the engine loads geometries, textures, pictures and sounds, shares them within the
 * current resource set and tells its host about each step. The fixture supplies small files under
 * art/, and the hooks record what happens in a global list, as they capture nothing and have no
 * other way to reach the test. Loading can nest, because a geometry brings its textures and proxy
 * geometries with it. The later tests therefore delete or switch sets from inside a load callback
 * and destroy resources in many orders.
 */
#include "engine/item/object.h"
#include "engine/material/material.h"
#include "engine/resource/raster_font.h"
#include "engine/resource/sound.h"
#include "engine/resource/texture.h"
#include "support/engine/engine_test.h"
#include "support/engine/meshes.h"
#include "support/foundation/log_capture.h"
#include "support/picture/picture_files.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// What the hooks have been told.
std::vector<std::string> events;
/// The engine, for hooks that act on it.
nEngine* loader = nullptr;

void Note(const char* event, const nString& subject = {})
{
    // The subject is added to the entry just made, so "read " and a name form a single event.
    events.emplace_back(event).append(subject.View());
}

/// A geometry whose loading loads a texture and another geometry.
std::string FloorText()
{
    return GeometryText(GridMesh(24), "<TextureStage= <Index=0> <Active> <Texture=\"art/wall.tga\">>",
                        "<LodProxy=\"art/box.nmg\">");
}

class LoadingTest : public EngineTest {
protected:
    LoadingTest()
    {
        // The list outlives a single test, so it has to be emptied, and the engine pointer
        // renewed, for each one.
        events.clear();
        loader = &engine;
        files.Put("art/box.nmg", GeometryText(BoxMesh()));
        files.Put("art/wall.tga", FlatTga(2, 1, {10, 20, 30, 40}));
        // The length is given because the data contains zero bytes, at which a plain C string
        // would end.
        files.Put("art/hit.dsp", std::string_view("\0\0\x7D\0", 4));
    }

    const nResourceSet& Set() const { return engine.GetResourceSet(); }

    LogCapture log;
};

TEST_F(LoadingTest, ReadsEachKindOfResource)
{
    const nGeometry* geometry = engine.LoadGeometry("art\\box.nmg");
    // The backslash of the request is stored as a forward slash, both in the name and in the file
    // name.
    EXPECT_EQ(geometry->name, "art/box.nmg");
    EXPECT_EQ(geometry->file_name, "art/box.nmg");
    EXPECT_EQ(geometry->polygons.size(), 6u);
    EXPECT_TRUE(geometry->renderer_data);

    // The file is 2 pixels wide; the picture below keeps that width, while the texture reports 8.
    EXPECT_EQ(engine.LoadTexture("art/wall.tga")->GetWidth(), 8u);

    const nPicture* picture = engine.LoadPicture("art/wall.tga");
    ASSERT_EQ(picture->GetWidth(), 2u);
    // The bytes are 10, 20, 30 and 40 in hexadecimal, the colour with which the file was made.
    EXPECT_EQ(std::memcmp(picture->PixelAt(1, 0), "\x0A\x14\x1E\x28", 4), 0);

    const nSound* sound = engine.LoadSound("art/hit.dsp");
    EXPECT_THAT(sound->data.Text(), ElementsAre(0, 0, 0x7D, 0));
    EXPECT_THAT(mixer.calls, ElementsAre("SetupSound art/hit.dsp"));
}

TEST_F(LoadingTest, SharesWithinTheCurrentSet)
{
    // Returns plain addresses, so that two rounds can be compared for identity. LoadSound takes no
    // share argument, which is why the sound stays the same even when sharing is off.
    const auto load_all = [&](const std::string& folder, bool share = true) {
        return std::array<const void*, 4>{
            engine.LoadGeometry((folder + "box.nmg").c_str(), share),
            engine.LoadTexture((folder + "wall.tga").c_str(), share),
            engine.LoadPicture((folder + "wall.tga").c_str(), share),
            engine.LoadSound((folder + "hit.dsp").c_str()),
        };
    };
    const auto [geometry, texture, picture, sound] = load_all("art/");

    using testing::Ne;
    EXPECT_THAT(load_all("art/"), ElementsAre(geometry, texture, picture, sound));
    // An oddly written path still leads to the same geometry, texture and sound, but a picture is
    // not recognised by it and is loaded anew.
    EXPECT_THAT(load_all("art\\/"), ElementsAre(geometry, texture, Ne(picture), sound));
    EXPECT_THAT(load_all("art/", false), ElementsAre(Ne(geometry), Ne(texture), Ne(picture), sound));
    EXPECT_EQ(log.Count("Ignoring geometry cache for 'art/box.nmg'."), 1);

    // SetResourceSet returns the set that was current. The new one knows none of the earlier
    // resources, so all four are loaded again.
    nResourceSet* first = engine.SetResourceSet(engine.NewResourceSet());
    EXPECT_THAT(load_all("art/"), ElementsAre(Ne(geometry), Ne(texture), Ne(picture), Ne(sound)));
    // Null selects the engine's own set again.
    engine.SetResourceSet(nullptr);
    EXPECT_EQ(&Set(), first);
}

TEST_F(LoadingTest, ATextureAlsoAnswersToItsFile)
{
    nTexture* texture = nTexture::New(engine);
    EXPECT_EQ(texture->name, "tx");
    EXPECT_NE(engine.LoadTexture(""), texture);

    files.Put("empty.tga", "");
    // A missing file, a file that cannot be read, a null name and a null texture are all refused
    // without harm to the texture, which takes its content afterwards.
    EXPECT_FALSE(engine.SetTextureContent(texture, "missing.tga"));
    EXPECT_FALSE(engine.SetTextureContent(texture, "empty.tga"));
    EXPECT_FALSE(engine.SetTextureContent(texture, nullptr));
    EXPECT_FALSE(engine.SetTextureContent(nullptr, "art/wall.tga"));
    EXPECT_TRUE(engine.SetTextureContent(texture, "art//wall.tga"));
    // The texture is still named "tx", so it is found by the file of its content, in spite of the
    // doubled slash given there.
    EXPECT_EQ(engine.LoadTexture("art/wall.tga"), texture);
}

TEST_F(LoadingTest, MissingAndDamagedFilesGiveEmptyResourcesAndNullNamesNone)
{
    LoadSuccessGeometryHook = [](nGeometry*) { Note("geometry"); };
    LoadSuccessPictureHook = [](nPicture*) { Note("picture"); };
    LoadSuccessSoundHook = [](nSound*) { Note("sound"); };
    LoadSuccessTextureHook = [](nTexture*) { Note("texture"); };
    files.Put("empty", "");

    // A failed load still returns an object, which callers can use as an empty resource; they have
    // to look at its content to notice the failure.
    for (const char* name : {"missing", "empty"}) {
        EXPECT_FALSE(engine.LoadGeometry(name)->HasMesh());
        EXPECT_EQ(engine.LoadTexture(name)->GetWidth(), 0u);
        EXPECT_FALSE(engine.LoadPicture(name)->isValid());
        EXPECT_TRUE(engine.LoadSound(name)->data.empty());
    }
    // The success hooks stay silent for files that are missing or cannot be read.
    EXPECT_THAT(events, IsEmpty());
    // Four loaders were given the missing name, and two of them use this wording.
    EXPECT_EQ(log.Count("Failed to locate 'missing', could not load"), 2);
    EXPECT_TRUE(log.Contains("Failed to load geometry from 'empty'."));
    EXPECT_TRUE(log.Contains("Failed to load sound from 'empty'."));

    // A null name is the case in which no object is made at all.
    EXPECT_EQ(engine.LoadGeometry(nullptr), nullptr);
    EXPECT_EQ(engine.LoadTexture(nullptr), nullptr);
    EXPECT_EQ(engine.LoadPicture(nullptr), nullptr);
    EXPECT_EQ(engine.LoadSound(nullptr), nullptr);
}

TEST_F(LoadingTest, TheHostCanRedirectAMissingFile)
{
    // The hook receives the path by reference, and what it leaves there is the file that gets
    // loaded.
    MissingGeometryHook = [](nString& path) { path = "art/box.nmg"; };
    MissingTextureHook = [](nString& path) { path = "art/wall.tga"; };
    MissingSoundHook = [](nString& path) { path = "art/hit.dsp"; };

    const nGeometry* geometry = engine.LoadGeometry("a");
    const nTexture* texture = engine.LoadTexture("a");
    const nSound* sound = engine.LoadSound("a");
    EXPECT_TRUE(geometry->HasMesh());
    EXPECT_EQ(texture->GetWidth(), 8u);
    EXPECT_EQ(sound->data.size(), 4u);

    // Even with sharing off, the redirected path is matched against what is already loaded, so one
    // substitute serves all missing names.
    EXPECT_EQ(engine.LoadGeometry("b", /*share=*/false), geometry);
    EXPECT_EQ(engine.LoadTexture("b", /*share=*/false), texture);
    EXPECT_EQ(engine.LoadSound("b"), sound);
}

TEST_F(LoadingTest, TellsTheHostOfEachStep)
{
    LoadSuccessGeometryHook = [](nGeometry* geometry) { Note("read ", geometry->name); };
    LoadSuccessPictureHook = [](nPicture* picture) { Note("read ", picture->name); };
    LoadSuccessSoundHook = [](nSound* sound) { Note("read ", sound->name); };
    LoadSuccessTextureHook = [](nTexture* texture) { Note("read ", texture->name); };
    SetupCallback = [](const char* label) { Note(label); };
    engine.load_callback = [] { Note("done"); };
    engine.load_callback_change_hook = [](bool on) { Note(on ? "on" : "off"); };
    // Clears the list first and returns a copy, so each round stands for itself.
    const auto load_all = [&] {
        events.clear();
        engine.LoadGeometry("art/box.nmg");
        engine.LoadTexture("art/wall.tga");
        engine.LoadSound("art/hit.dsp");
        engine.LoadPicture("art/wall.tga");
        return events;
    };

    // EnableLoadCallback returns the former state, hence false and then true. The change hook runs
    // on both calls, although the second changes nothing.
    EXPECT_FALSE(engine.EnableLoadCallback(true));
    EXPECT_TRUE(engine.EnableLoadCallback(true));
    EXPECT_THAT(events, ElementsAre("on", "on"));
    // A fresh load is read, set up and then reported as done. The picture has no set-up step.
    EXPECT_THAT(load_all(),
                ElementsAre("read art/box.nmg", "Geometry Setup", "done", "read art/wall.tga", "Texture Setup", "done",
                            "read art/hit.dsp", "Sound Setup", "done", "read art/wall.tga", "done"));
    // Nothing is read the second time, but the cached texture is set up again. The four loads give
    // three "done" entries, so not all kinds report a cached load.
    EXPECT_THAT(load_all(), ElementsAre("done", "Texture Setup", "done", "done"));
    engine.EnableLoadCallback(false);
    EXPECT_THAT(load_all(), ElementsAre("Texture Setup"));
}

TEST_F(LoadingTest, SetUpCanWait)
{
    SetupCallback = [](const char* label) { Note(label); };
    engine.LoadGeometry("art/box.nmg", true, true, /*defer_setup=*/true);
    engine.LoadTexture("art/wall.tga", true, true, 0.5f, /*defer_setup=*/true);
    // Stops set-up for all later loads, including the cached texture below, which would otherwise
    // be set up when requested again.
    nEngine::setup_on_the_fly = false;
    engine.LoadTexture("art/wall.tga");
    engine.LoadSound("art/hit.dsp");
    EXPECT_THAT(events, IsEmpty());

    engine.SetupResources();
    // Textures come first and sounds last whatever the order of loading; here the geometry was
    // loaded first.
    EXPECT_THAT(events, ElementsAre("Texture Setup", "Geometry Setup", "Sound Setup"));
    // A fresh geometry is set up at once again, so SetupResources has also ended the waiting.
    EXPECT_TRUE(engine.LoadGeometry("art/box.nmg", /*share=*/false)->renderer_data);
}

TEST_F(LoadingTest, ASharedGeometryIsSetUpOnceSomeoneAsksForIt)
{
    SetupCallback = [](const char* label) { Note(label); };
    nGeometry* mesh = engine.LoadGeometry("art/box.nmg", /*share=*/false, true, /*defer_setup=*/true);
    // The copy loaded without sharing is in the set all the same, so a later shared load finds it.
    // As this one defers too, nothing is set up yet.
    EXPECT_EQ(engine.LoadGeometry("art/box.nmg", true, true, /*defer_setup=*/true), mesh);
    EXPECT_THAT(events, IsEmpty());

    // As an object's geometry after its collision mesh of the same file: drawn, so set up.
    EXPECT_EQ(engine.LoadGeometry("art/box.nmg"), mesh);
    EXPECT_TRUE(mesh->renderer_data);
    // The geometry is set up by now, so this request adds no second event.
    EXPECT_EQ(engine.LoadGeometry("art/box.nmg"), mesh);
    EXPECT_THAT(events, ElementsAre("Geometry Setup"));
}

TEST_F(LoadingTest, AGeometryWhoseProxiesLeadBackToItIsReadWholeBeforeItIsSetUp)
{
    // Set-up discards the mesh, so a geometry that was set up before it had been read to the end
    // would show here.
    renderer.release_meshes = true;
    LoadSuccessGeometryHook = [](nGeometry* geometry) { Note("read ", geometry->name); };
    SetupCallback = [](const char* label) { Note(label); };
    files.Put("a.nmg", GeometryText(BoxMesh(), {}, "<LodProxy=\"b.nmg\">"));
    // Closes the loop: b is loaded while a is still being read, and it has to find that unfinished
    // a instead of starting another load.
    files.Put("b.nmg", GeometryText(BoxMesh(), {}, "<ShadowProxy=\"a.nmg\">"));
    files.Put("self.nmg", GeometryText(BoxMesh(), {}, "<LodProxy=\"self.nmg\"><ShadowProxy=\"self.nmg\">"));

    const nGeometry* a = engine.LoadGeometry("a.nmg");
    const nGeometry* b = a->lod_proxy;
    ASSERT_TRUE(b);
    EXPECT_EQ(b->shadow_proxy, a);
    const nGeometry* self = engine.LoadGeometry("self.nmg");
    // Spelling out the tuple type turns the proxies into plain pointers, and the extra parentheses
    // keep the comma in its template arguments from splitting the macro's.
    EXPECT_EQ((std::tuple<const nGeometry*, const nGeometry*>(self->lod_proxy, self->shadow_proxy)),
              std::tuple(self, self));
    for (const nGeometry* geometry : {a, b, self})
        EXPECT_TRUE(geometry->renderer_data) << geometry->name.c_str();
    // The inner geometry b is finished before a, whose reading started it, and each of the three
    // is read and set up once.
    EXPECT_THAT(events, ElementsAre("read b.nmg", "Geometry Setup", "read a.nmg", "Geometry Setup", "read self.nmg",
                                    "Geometry Setup"));
    EXPECT_FALSE(log.Contains("Failed")) << log.GetText();
}

TEST_F(LoadingTest, TheAttributeFileGivesAPriorityUnlessTheCallerDoes)
{
    // Rewrites the attribute file beside the texture and loads without sharing, since a cached
    // texture would keep its earlier priority.
    const auto priority = [&](const std::string& attributes, float argument) {
        files.Put("art/wall.nmd", "<NML=1.0>" + attributes);
        return engine.LoadTexture("art/wall.tga", /*share=*/false, true, argument)->priority;
    };
    // With no Priority tag the argument stands.
    EXPECT_EQ(priority("<Filter=2>", 0.5f), 0.5f);
    // The later of two tags wins, and 2 is accepted as it is.
    EXPECT_EQ(priority("<Priority=0.25> <Priority=2>", 0.5f), 2);
    // An argument other than 0.5 overrides the file. A caller who passes 0.5 cannot be told from
    // one who passes nothing, so the file decides there.
    EXPECT_EQ(priority("<Priority=0.25>", 0.3f), 0.3f);
    EXPECT_EQ(priority("<Priority=\"high\">", 0.5f), -999);
}

TEST_F(LoadingTest, TheSetDeletesOnlyWhatItKeeps)
{
    // With keep_in_set off the caller owns the result, so the unique pointers must delete these
    // three.
    const std::unique_ptr<nGeometry> own_geometry(engine.LoadGeometry("art/box.nmg", true, /*keep_in_set=*/false));
    const std::unique_ptr<nTexture> own_texture(engine.LoadTexture("art/wall.tga", true, /*keep_in_set=*/false));
    const std::unique_ptr<nPicture> own_picture(engine.LoadPicture("art/wall.tga", true, /*keep_in_set=*/false));
    // The renderer data of the caller's own resources, which has to be the amount left after the
    // set is deleted.
    const long own_data = renderer.CountLiveData();

    // The caller's copy is not in the set, so this loads a second one.
    const ntWeakRef<nGeometry> geometry = engine.LoadGeometry("art/box.nmg");
    const ntWeakRef<nTexture> texture = engine.LoadTexture("art/wall.tga");
    const ntWeakRef<nPicture> picture = engine.LoadPicture("art/wall.tga");
    const ntWeakRef<nSound> sound = engine.LoadSound("art/hit.dsp");
    // The geometry is already in the set, which remains its owner even though keep_in_set is off
    // here. The caller must not delete it.
    EXPECT_EQ(engine.LoadGeometry("art/box.nmg", true, /*keep_in_set=*/false), geometry) << "which stays the set's";
    EXPECT_EQ(engine.LoadTexture("art/wall.tga", true, /*keep_in_set=*/false), texture);

    engine.DeleteResources();
    EXPECT_FALSE(geometry || texture || picture || sound);
    EXPECT_EQ(renderer.CountLiveData(), own_data);
    // One release, for the set's texture; the caller's own texture is still alive.
    EXPECT_EQ(renderer.Count("ReleaseTexture"), 1);
    EXPECT_EQ(mixer.calls.back(), "ReleaseSound art/hit.dsp");
}

TEST_F(LoadingTest, ALoadCallbackThatEmptiesTheSetSparesWhatIsBeingLoaded)
{
    files.Put("art/floor.nmg", FloorText());
    const ntWeakRef<nSound> earlier = engine.LoadSound("art/hit.dsp");
    // Empties the set after each load that reports, including the nested loads of the floor's
    // texture and proxy.
    engine.load_callback = [] { loader->DeleteResources(); };
    engine.EnableLoadCallback(true);

    const nGeometry* floor = engine.LoadGeometry("art/floor.nmg");
    // The floor and its box proxy survive together, while the sound loaded beforehand is gone.
    ASSERT_EQ(Set().geometries.GetCount(), 2);
    EXPECT_FALSE(earlier);
    EXPECT_TRUE(floor->renderer_data && floor->lod_proxy && floor->materials[0]->stages[0].texture);

    // Only for as long as the load lasts.
    const nTexture* shared = engine.LoadTexture("art/wall.tga");
    // The floor's load is over, so the callback of this texture load deletes both geometries but
    // spares the texture itself.
    EXPECT_TRUE(Set().geometries.IsEmpty());
    EXPECT_EQ(Set().FindTexture("art/wall.tga"), shared);
    const nSound* sound = engine.LoadSound("art/hit.dsp");
    EXPECT_TRUE(Set().textures.IsEmpty());
    EXPECT_EQ(Set().FindSound("art/hit.dsp"), sound);

    // Reading a geometry directly from a file gives it the same protection, although no
    // LoadGeometry call surrounds it.
    EXPECT_TRUE(nGeometry::New(engine, "by hand")->FromMetaFile("art/floor.nmg"));
    EXPECT_TRUE(Set().FindGeometry("by hand"));
}

TEST_F(LoadingTest, ALoadCallbackThatSwitchesSetsLeavesTheGeometryInItsOwn)
{
    files.Put("art/floor.nmg", FloorText());
    // Each callback makes another set current, so the nested loads change the set while the floor
    // is still being read.
    engine.load_callback = [] { loader->SetResourceSet(loader->NewResourceSet()); };
    engine.EnableLoadCallback(true);

    // Taken before the load, because the current set is a different one afterwards.
    nResourceSet& first = engine.GetResourceSet();
    const ntWeakRef<nGeometry> floor = engine.LoadGeometry("art/floor.nmg");
    const ntWeakRef<nGeometry> proxy = floor->lod_proxy;
    first.Delete();
    // The floor belongs to the set in which its load began and dies with it. The proxy was put
    // into another set and lives on.
    EXPECT_FALSE(floor);
    EXPECT_TRUE(proxy);
}

TEST_F(LoadingTest, UnloadsAPictureByItsExactName)
{
    const ntWeakRef<nPicture> picture = engine.LoadPicture("art/wall.tga");
    // Unloading does not convert slashes, so the name must be written exactly as it is stored.
    EXPECT_FALSE(engine.UnloadPicture("art\\wall.tga"));
    EXPECT_TRUE(engine.UnloadPicture("art/wall.tga"));
    EXPECT_FALSE(picture);
    EXPECT_TRUE(Set().pictures.IsEmpty());
}

TEST_F(LoadingTest, ResourcesOfTwoSetsCanGoInAnyOrder)
{
    files.Put("art/floor.nmg", FloorText());
    files.Put("font.nml", "<NML=1.0> <Font= <Common= <Height=1>>>");
    files.Put("page_00.tga", "texels");
    // Both sets are created once and used again in each round, so Delete has to leave them fit for
    // new loads.
    nResourceSet* sets[] = {engine.NewResourceSet(), engine.NewResourceSet()};

    // Has to start in ascending order, since next_permutation ends at the last arrangement; this
    // way all 120 orders of the five steps are tried.
    std::array order{0, 1, 2, 3, 4};
    do {
        engine.SetResourceSet(sets[0]);
        const ntWeakRef<nGeometry> floor = engine.LoadGeometry("art/floor.nmg");
        const ntWeakRef<nTexture> wall = sets[0]->FindTexture("art/wall.tga");
        ASSERT_EQ(floor->materials[0]->stages[0].texture, wall);
        engine.SetResourceSet(sets[1]);
        ASSERT_TRUE(floor->CreateOctree(512));
        floor->Setup();
        // Ties the floor in the first set to a geometry in the second, so deleting either set
        // first cuts a reference across sets.
        floor->shadow_proxy = engine.LoadGeometry("art/box.nmg");
        auto font = renderer.LoadRasterFont("font.nml", "page");
        nObject object(engine);
        object.SetGeometry(floor);

        // The floor and the wall are reached through weak references. Once their set has deleted
        // them these give null, and deleting null does nothing; in the other order the set has to
        // forget what was deleted outside it.
        const std::function<void()> deletions[] = {
            [&] { sets[0]->Delete(); }, [&] { sets[1]->Delete(); }, [&] { delete floor.Get(); },
            [&] { delete wall.Get(); }, [&] { font.reset(); },
        };
        for (const int step : order) {
            deletions[step]();
            // Draws after each step, so the object meets a geometry that lacks its texture or its
            // proxy, or no geometry at all.
            object.Render();
        }
        // After all five steps nothing may be left in the renderer, whichever owner went first.
        ASSERT_EQ(renderer.CountLiveData(), 0);
    } while (std::next_permutation(order.begin(), order.end()));
}

} // namespace
