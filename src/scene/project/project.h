#pragma once

#include "engine/resource/raster_font.h"
#include "foundation/core/value_list.h"
#include "script/unit/script_unit.h"

class nEngine;
class nRenderer;
class nScene;
class nScene2D;

/// A scene that the project knows of, loaded or not.
struct nProjectScene {
    /// Scripts see these numbers.
    enum ProjectSceneType : int {
        ProjectSceneTypeScene3d,
        ProjectSceneTypeScene2d,
    };

    ProjectSceneType type = ProjectSceneTypeScene3d;
    nString uri; ///< The scene's file, by which it is looked up too.
    nString folder;
};

/// A loaded scene: it owns either a 3D or a 2D one, as its record says.
class nProjectSceneInstance : public nLinkedListEntry, public nWeakTarget {
public:
    /// Makes an empty scene.
    nProjectSceneInstance(nProjectScene scene_record, nEngine& engine, nScriptMaster& master);
    ~nProjectSceneInstance() override;

    const nProjectScene& GetRecord() const { return record; }
    /// Null when the scene is of the other type.
    nScene* GetScene() const { return scene.get(); }
    nScene2D* GetScene2D() const { return scene_2d.get(); }

    /// Makes the instance active and resets its scene.
    void Reset();

    bool active = false; ///< Only active instances are evaluated and drawn.

private:
    friend class nProject;

    void Load();
    /// Empties the scene, which sends its "OnDelete" events, and makes what scripts hold of it null.
    void Close();
    void Draw(nRenderer& renderer, bool with_script);

    nProjectScene record; ///< A copy, since reading a project file drops the project's.
    std::unique_ptr<nScene> scene;
    std::unique_ptr<nScene2D> scene_2d;
};

/// A place in the drawing order. Several layers may show one instance.
struct nProjectLayer : nLinkedListEntry, nWeakTarget {
    ntWeakRef<nProjectSceneInstance> instance; ///< A layer without one is skipped.
};

/// The top of a running game: the scenes it knows, those that are loaded, the layers that show them, and the script
/// master that all of them run on.
///
/// While a scene is being evaluated or drawn the project is busy, and refuses without a message to open, set up, close,
/// add, load, unload, evaluate or render. Its own events may do all of that.
class nProject : public nScriptUnit, public nWeakTarget {
public:
    /// Where a new layer goes. Scripts see these numbers.
    enum InstantiateFlag : int {
        ProjectInstantiateLayerNone,
        ProjectInstantiateLayerFront, ///< Drawn last, on top.
        ProjectInstantiateLayerBack,  ///< Drawn first.
    };

    enum RenderFlag : unsigned {
        RenderFlagNone = 0,
        /// Redraws a frozen game: "OnRender" is the only event sent.
        RenderFlagDisableScript = 1,
    };

    /// Registers the script API on a new machine, whose root table is on the stack.
    using ApiRegistration = void (*)(SQVM* vm);

    nProject(nEngine& owner, ApiRegistration api_registration);
    ~nProject() override;

    nEngine& GetEngine() const { return engine; }
    nScriptMaster& GetScriptMaster() { return script_master; }

    /// Opens the master and the project's own unit, then sets "g_context_project". False when either fails.
    bool Open(bool context_project);
    /// Opens the master with the script API and the project's globals, and runs the included files.
    /// False when it is open already.
    bool OpenScriptMaster();
    /// Sends "OnSetup".
    bool Setup();
    /// Sends "OnClose", then unloads and forgets all scenes. The name, the includes and the search paths stay.
    void Close(bool close_master);
    bool IsProjectActionAllowed(const char* /*action*/ = nullptr) const { return !busy; }

    /// Null when there is none; an empty `uri` matches nothing.
    nProjectScene* FindScene(const char* uri) const;
    nProjectSceneInstance* FindSceneInstance(const char* uri) const;
    /// A scene that is known already is returned as it is.
    nProjectScene* NewScene(const char* uri, nProjectScene::ProjectSceneType type);

    /// Loads, sets up and resets one of the project's scenes. A file that cannot be read gives an empty scene.
    /// One that is loaded already is returned, and gets no further layer. Null when its own events unloaded it.
    nProjectSceneInstance* Instantiate(nProjectScene* scene, InstantiateFlag flag);
    /// Removes the instance and the layers that show it.
    void Unload(nProjectSceneInstance* instance);
    /// Sends "OnActivateScene", even when nothing changes, and then sets the instance's flag.
    void Activate(nProjectSceneInstance& instance, bool active);

    /// In drawing order.
    ntEntryRange<nProjectLayer> GetLayers() const { return layers.Each<nProjectLayer>(); }
    /// Null unless `where` is the front or the back.
    nProjectLayer* AddLayer(nProjectSceneInstance* instance, InstantiateFlag where);
    /// False, with an error in the log, for a layer that is not the project's.
    bool MoveLayerToFront(nProjectLayer* layer) { return MoveLayer(layer, true); }
    bool MoveLayerToBack(nProjectLayer* layer) { return MoveLayer(layer, false); }

    /// Publishes the engine's clock as "g_dt_frame" and "g_raw_dt_frame", in seconds, and "g_clock", in ticks.
    void UpdateScriptClock();
    /// Sends "OnUpdate" and evaluates the active 3D scenes, in the order they were loaded, with the scene's `flags`.
    void Evaluate(unsigned flags);
    /// Sends "OnRender" and draws the layers. The 2D layer of a 3D scene is left to its script.
    void Render(RenderFlag flags = RenderFlagNone);

    bool CreateProfiler(const char* font_file, const char* page_stem);

    /// The tag "Environment"; false for any other. Loaded scenes stay.
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag) override;
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const override;

    nString name = "New Project";
    ntLinkedList<nString> includes;     ///< Script files that `OpenScriptMaster` runs.
    ntLinkedList<nString> folders;      ///< Only kept for the file.
    ntLinkedList<nString> search_paths; ///< Only kept for the file.
    bool end_requested = false;         ///< A script's wish. On a console there is nowhere to quit to.

private:
    bool MoveLayer(nProjectLayer* layer, bool to_front);
    void Discard(nProjectSceneInstance& instance);
    void CreateGlobals();
    void DrawLayers(bool with_script);
    void ReadScene(nMetaFile& file, const nMetaTag& tag);

    nEngine& engine;
    ApiRegistration register_api;
    nScriptMaster script_master;
    nRasterFont profiler_font;

    ntLinkedList<nProjectScene> scenes;
    nLinkedList instances; ///< In the order they were loaded.
    nLinkedList layers;
    std::vector<ntWeakRef<nProjectLayer>> spare_layer_order; ///< Saves `DrawLayers` an allocation in each frame.
    bool busy = false;
};

template <>
struct ScriptHandle<nProject> : HandleKind<SqSafePtrType::Project> {
};

template <>
struct ScriptHandle<nProjectSceneInstance> : HandleKind<SqSafePtrType::ProjectScene> {
};

template <>
struct ScriptHandle<nProjectLayer> : HandleKind<SqSafePtrType::ProjectLayer> {
};
