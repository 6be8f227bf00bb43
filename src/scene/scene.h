#pragma once

#include "engine/ace.h"
#include "engine/device/renderer_property.h"
#include "engine/item/camera.h"
#include "engine/item/light.h"
#include "engine/resource/raster_font.h"
#include "foundation/core/deferred_delete.h"
#include "foundation/system/benchmark.h"
#include "physics/collision/collision_world.h"
#include "physics/dynamics/world.h"
#include "scene/ai/ai_world.h"
#include "scene/group.h"
#include "scene/item/managed_item.h"
#include "scene/record_handles.h"
#include "scene/scene_flags.h"
#include "ui/scene2d.h"

class nGeometry;
class nMaterial;
class nMCamera;
class nMetaWriter;
class nMLight;
class nMObject;
class nRenderer;
class nSceneRecord;
class nTrigger;

/// Passes the steps of the physics world on to the scripts of its bodies.
class nTauScriptEvent final : public TauEvent {
public:
    /// Sends "OnPhysicStep" for each body that is awake, then "OnPhysicSleepStep" for each that sleeps.
    void PhysicStep(void* scene, bool solved) override;

private:
    std::vector<nMItem*> spare_items; ///< Kept for its capacity.
};

/// A 3D scene: its items and groups, its physics, collision and AI worlds, its script, and a 2D layer on top.
///
/// It is read from a file, then `Setup`, `Reset`, and `Evaluate`d and rendered once a frame.
///
/// Scripts run in the middle of all this, and may call any operation. Whatever they destroy leaves all lists and
/// lookups at once, and weak references to it read as null; its memory goes when the outermost `nEventScope` ends.
/// A scene whose events may be running is itself given to `DeleteWhenIdle`.
class nScene : public nMetaObject, public nWeakTarget {
public:
    /// The stopwatches that the profiler shows.
    struct Benchmarks {
        nBenchmark evaluate;
        nBenchmark physic;
        nBenchmark send_to_render;
        nBenchmark user_interface;
        nBenchmark script;
        nBenchmark logic_callback;
        nBenchmark collision_callback;
    };

    /// Wireframes for `DBG_Scene`. One that is null is not drawn.
    struct DebugFigures {
        std::unique_ptr<nGeometry> point_light;
        std::unique_ptr<nGeometry> spot_light;
        std::unique_ptr<nGeometry> parallel_light;
        std::unique_ptr<nGeometry> camera;
        std::unique_ptr<nGeometry> trigger;
    };

    /// As the length given to `RaytraceTriggerList`: a ray without end.
    static constexpr float endless_ray = -1.0f;

    nScene(nEngine& owner, nScriptMaster& master);
    ~nScene() override;
    nScene(const nScene&) = delete;
    nScene& operator=(const nScene&) = delete;

    /// Sends "OnDelete" and empties the scene, of what that event and the items' own spawn as well. The fog goes off;
    /// the other globals stay. A call from inside another does nothing.
    void Delete(bool keep_script = false);

    nEngine& GetEngine() const { return engine; }
    nScriptMaster& GetScriptMaster() const { return script_unit.GetMaster(); }
    Tau& GetPhysicInterface() { return physics; }
    GCollide& GetCollisionWorld() { return collision_world; }
    nAIWorld& GetAISystem() { return ai_world; }
    nScene2D& GetUI() { return ui; }
    /// Parses the items' command lists.
    const nACEManager& GetCommandManager() const { return command_manager; }

    /// The path of the file read last, without its search path.
    const nString& GetName() const { return name; }
    const nString& GetFilePath() const { return file_path; }
    void SetFilePath(const char* path);

    // Making and destroying.

    /// A new item is active and has the next UID. The scene's first camera becomes current.
    nMCamera* AddCamera(const char* item_name);
    nMObject* AddObject(const char* item_name, nGeometry* geometry = nullptr);
    /// The light goes last, whatever its priority.
    nMLight* AddLight(const char* item_name, nLight::Type type = nLight::Type::Point,
                      float priority = nMItem::default_priority);
    nTrigger* AddTrigger(const char* item_name);
    nGroup* AddGroup(const char* group_name);
    /// A copy of all that a file would hold of `source`, its name and UID included, under the same parent.
    nMItem* DuplicateItem(nMItem* source);
    /// Gives the item the next UID, unless it has one.
    void AssignItemUId(nMItem* item);

    /// Takes the item out of the active list and queues it for the next `Evaluate` to destroy. Until then it keeps its
    /// flag, and its collision, trigger and logic events. False for null and, with a warning, another scene's item.
    bool DeleteItem(nMItem* item);
    /// `DeleteItem` of each member; the group itself goes at once.
    void DeleteGroupAndMembers(nGroup* group);
    /// Destroys an item of this scene now: unlinks it, sends "OnDelete", and has everything forget it. Null is ignored.
    void DestroyItem(nMItem* item);
    /// Makes roots of the items linked directly below `item`, if it is this scene's. Destruction does this first, so
    /// that nothing is left below an item that goes.
    void UnlinkItemChilds(nMItem& item) const;
    /// `DestroyItem` of every light.
    void DestroyLights();

    // Lookup. Of several items with one name or UID, the first counts.

    /// Every item, in order of creation.
    const nItemList& GetItems() const { return items; }
    /// The items that are evaluated and drawn.
    const nItemList& GetActiveItems() const { return active_items; }
    /// For range-for; the `list` of each is an `nLinkedListId`. The lights are in order of falling priority.
    ntEntryRange<nMCamera> GetCameras() const { return {cameras}; }
    ntEntryRange<nMObject> GetObjects() const { return {objects}; }
    ntEntryRange<nMLight> GetLights() const { return {lights}; }
    ntEntryRange<nTrigger> GetTriggers() const { return {triggers}; }
    ntEntryRange<nGroup> GetGroups() const { return {groups}; }

    nMCamera* Camera(const char* item_name) const;
    nMObject* Object(const char* item_name) const;
    nMLight* Light(const char* item_name) const;
    nTrigger* Trigger(const char* item_name) const;
    nGroup* Group(const char* group_name) const;
    /// A direct child of `parent` or, without one, a camera, light, object or trigger, in that order of preference.
    /// A miss leaves a warning.
    nMItem* Find(const char* item_name, const nMItem* parent = nullptr) const;
    nMItem* FindFromUid(int uid) const;
    /// The items of this scene that are linked directly below `parent` or, with `all_depths`, anywhere below it; in
    /// order of creation.
    std::vector<nMItem*> GetLinkedItems(const nMItem& parent, bool all_depths = false) const;

    /// The kind of the item of this scene that `item` is part of, which is stored in `*out`; none when there is none.
    nMItem::ItemType LocateItem(nItem* item, nMItem** out = nullptr) const;
    /// The item that `item` is part of; null for null, and for a trigger.
    static nMItem* LocateManagedItem(const nItem* item) { return item ? item->managed_item : nullptr; }
    /// Whether some object has the item as a bone. If so, `*out` is that skin's last bone directly below it, or null.
    bool IsBoneHint(const nMItem* item, nItem** out = nullptr) const;
    /// The first trigger in list order, not the nearest, that the ray hits; `*hit` is where. The ray reaches from
    /// `origin` to `origin + direction * length`.
    nTrigger* RaytraceTriggerList(const nVector& origin, const nVector& direction, float length,
                                  nVector* hit = nullptr) const;

    nCamera* GetCurrentCamera() const { return current_camera; }
    /// Null selects the scene's first camera, if it has one.
    void SetCurrentCamera(nCamera* camera);

    /// Orders a list of items by falling priority. Equal ones keep their order.
    static void SortItemListByPriority(nLinkedListId& list);

    // Getting ready.

    /// Expands proxies, builds octrees if it is to `optimize`, sets all items up and opens their scripts and its own.
    /// It may be repeated after more has been loaded.
    void Setup(bool optimize, unsigned octree_size);
    /// `TestOptimizeGeometry` of every geometry of the current resource set.
    void OptimizeForRealtime(unsigned octree_size);
    /// Gives the geometry and its proxies an octree, each if it is large, has no skin and is shown by just one object.
    void TestOptimizeGeometry(nGeometry* geometry, unsigned octree_size);
    /// Makes the present placement of every item its initial one.
    void RecordLocation();
    /// Returns all items to their initial placement, sends "OnReset", and restarts the engine's clock.
    void Reset();
    /// Makes "g_scene" name this scene, in `vm` or else in its own master's machine.
    void SetAsScriptGlobalScene(SQVM* vm = nullptr);

    // The frame.

    /// Applies the queues and then, if there is a camera, advances by the length of the last frame, 0.2 s at most.
    void Evaluate(unsigned flags = SceneEvaluateFlagAll);
    /// Plays the item's motions, computes its matrices, and moves its collision shapes and its body along.
    void EvaluateItem(nMItem& item, unsigned flags);
    /// Carries out what `nMItem::Activate` has queued.
    void DropActivationQueue();
    /// Destroys what `DeleteItem` has queued; triggers see it leave.
    void DropDeletionQueue();

    // Files.

    /// Adds the content of a `<Scene>` tag, with its UIDs moved behind those in use; false for any other tag. With
    /// `store_group`, a new group collects the items and constraints. `proxy_level` is above 0 for a proxy's file.
    ///
    /// Every load names the scene after its file, stops the 2D layer's commands, and takes the file's script unit.
    bool FromMetaTagStoreGroup(nMetaFile& file, const nMetaTag& tag, nGroup** store_group, unsigned flags,
                               int proxy_level = 0);
    /// The same for the `<Scene>` root of a file; false when it has none or does not load.
    bool FromMetaFileStoreGroup(const char* path, nGroup** store_group, unsigned flags, int proxy_level = 0);
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag) override;
    /// With a `group`, only its members are written, and nothing of the scene's globals, groups and worlds but paths.
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file, const nGroup* group, unsigned flags) const;
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const override;
    /// The `<Link>` and the `<Skin>` of one item; null when there is nothing to write.
    std::unique_ptr<nMetaTag> LinkInfoAsMetaTag(const nMItem& item, const nGroup* group, unsigned flags) const;
    std::unique_ptr<nMetaTag> SkinInfoAsMetaTag(nMetaFile& file, const nMObject& object, const nGroup* group) const;
    /// Loads the geometries that a scene file names into the current resource set; false when the file does not load.
    bool PreloadResources(const char* path);

    // Rendering. The flags are `SceneRenderFlag`s.

    /// Gives the renderer the scene's background, exposure, fog and camera.
    void RenderSetup(unsigned flags);
    /// Pushes the active objects onto the renderer's item stack, and sends "OnRenderDone".
    void Render(unsigned flags);
    /// Draws the 2D layer and sends "OnRenderUI". Returns the rate of its benchmark.
    float RenderUI(unsigned flags);
    /// Has `renderer` ask this scene for lights, until another registers or this one is destroyed.
    void RegisterAsPropertyCallback(nRenderer& renderer);
    /// Answers such a request; false for an unknown one.
    bool PropertyCallback(nRendererPropertyId id, nRendererPropertyComm& comm);

    // Record and replay.

    /// Appends a sample of the active items and the 2D layer.
    bool SnapshotToRecord(nSceneRecord* record);
    /// Adds a material's colours to the last sample.
    bool MaterialSnapshotToRecord(nSceneRecord* record, nMaterial* material);
    /// Adds the items that were made while recording, as inactive, to the samples before their first.
    bool FinalizeRecord(nSceneRecord* record);
    /// Ends any replay in progress, and takes the recorded items' matrices out of their own hands.
    bool StartReplay(nSceneRecord* record);
    /// Leaves the scene as in the last sample; false unless `record` is the one in replay.
    bool EndReplay(nSceneRecord* record);
    /// Shows the record at `time`, in seconds of engine time.
    void Replay(nSceneRecord* record, float time);

    // Diagnostics.

    /// Loads the font of the profiler and of the debug labels, in place of any earlier one.
    void CreateProfiler(const char* font_file, const char* page_base);
    /// Unloads that font, as the scene's destruction does.
    void CloseProfiler();
    /// Draws the timings from (x, y), in `font` or else the profiler's own, and returns the y of a further line.
    float DrawProfilerText(float x, float y, bool full, nRasterFont* font = nullptr);
    /// Draws markers and labels, with the members of `group` picked out. The flags are `SceneDebugFlag`s.
    void DBG_Scene(nRenderer& renderer, nGroup* group, unsigned flags);
    /// A cross at the item or, for a bone below its parent, the bone's figure; with `SceneDebugFlagBounds`, an object's
    /// box as well. Null is ignored.
    void DBG_Item(nRenderer& renderer, nMItem* item, unsigned flags);
    /// The item's kind and name on a label just below it, as the current camera sees it.
    void DBG_ItemId(nRenderer& renderer, nMItem* item);
    /// The edges of the figure's polygons, scaled by `visualisation_scale` and then placed by `matrix`.
    void DBG_DrawFigure(nRenderer& renderer, const nGeometry* figure, const nMatrix4& matrix, const nColor& color);
    /// Logs which objects show which geometry, and those that look like duplicates.
    void Audit() const;
    /// Logs the names in each list, and the active items with their parents.
    void DumpContentToLog() const;

    nSceneScriptUnit script_unit;

    nColor background_color;
    nColor ambient_color;
    float ambient_intensity = 1.0f;
    float target_exposure = 0.25f;
    float fog_near = 0.0f;
    float fog_far = 0.0f; ///< There is fog only when this is above 0.
    nColor fog_color;
    float visualisation_scale = 1.0f; ///< Of the debug figures.

    bool deletion_hold = false; ///< `Evaluate` leaves deleted items in their queue.
    bool renderless = false;    ///< The render operations only send their events.
    bool ended = false;         ///< Set by scripts and cleared by `Reset`; it stops nothing.

    Benchmarks benchmarks;
    DebugFigures debug_figures;

private:
    friend class nMItem;
    friend class nSceneReader;

    template <class Item>
    Item* AddItem(const char* item_name);
    nMItem* AddItemOfType(nMItem::ItemType type, const char* item_name);
    nLinkedListId& GetOwningList(nMItem::ItemType type);

    /// Whether the item is this scene's, and its destruction has not begun.
    bool Owns(const nMItem& item) const;
    /// Takes over a new item.
    void OnCreateMItem(nMItem& item);
    /// Has all lists, queues, groups and worlds forget the item.
    void OnDeleteMItem(nMItem& item);
    /// Takes the item out of the link hierarchy, and out of the role of current camera.
    void DetachItem(nMItem& item);
    static void UnregisterItemFromGroups(nMItem& item);
    void DestroyGroup(nGroup& group);
    static void LeaveTriggers(nMItem& item);
    void DeleteAllButItems();
    /// False when there were none.
    bool DestroyPresentItems(bool send_events);

    void WriteItems(nMetaFile& file, nMetaWriter& out, const nGroup* group, unsigned flags) const;
    void WriteSettings(nMetaFile& file, nMetaWriter& out, unsigned flags) const;

    void SetupScripts();
    void BuildOctreeIfWorthwhile(nGeometry& geometry, unsigned octree_size);

    void AdvanceFrame(unsigned flags);
    void RememberPreviousPoses();
    void StepPhysics(float dt);
    void SendCollisionEvents();
    void TestTriggers();
    void SendUpdates();
    void RunLogic(float dt);
    void FaceCamera(nItem& item) const;
    void SolveOverlaps();
    void DeriveVelocities(float dt);

    void UpdateItemsInReplay();
    void UnlockReplayedItems();

    nEngine& engine;
    nString name;
    nString file_path;
    std::vector<nString> shader_libraries;
    nACEManager command_manager;

    GCollide collision_world;
    nTauScriptEvent step_listener;
    Tau physics;
    nAIWorld ai_world;
    nScene2D ui;

    // These own their entries.
    nLinkedListId cameras;
    nLinkedListId objects;
    nLinkedListId lights;
    nLinkedListId triggers;
    nLinkedListId groups;

    nItemList items{nItemList::Role::All};
    nItemList active_items{nItemList::Role::Active};
    nItemList logic_items{nItemList::Role::Logic};                 ///< Those with an "OnLogicUpdate".
    nItemList trigger_listeners{nItemList::Role::TriggerListener}; ///< Those with an "OnTrigger".
    nItemList activation_queue{nItemList::Role::Activation};
    nItemList deactivation_queue{nItemList::Role::Deactivation};
    nItemList deletion_queue{nItemList::Role::Deletion};

    ntWeakRef<nCamera> current_camera;
    int next_item_uid = 0;
    bool deleting = false; ///< `Delete` is running.

    ntWeakRef<nRenderer> property_renderer;
    nRecordHandles record_handles;
    ntWeakRef<nSceneRecord> replay_record;
    /// The items whose `replay_lock` the replay in progress has set.
    std::vector<ntWeakRef<nItem>> replay_locked_items;
    nRasterFont profiler_font;
};

/// The renderer's property callback: passes a request to the scene that is its user data.
bool ScenePropertyCallback(nRendererPropertyId id, nRendererPropertyComm& comm);

/// Draws the background of a label: a bar with round ends, in screen coordinates.
void Cartouche(nRenderer& renderer, const nCamera* camera, const nVector& position, float width, float height,
               const nColor* color);

/// Leaves on the stack the table that "OnCollisionEx" gets: the "count" of contacts, their points "p" and normals "n".
void PushContactStructure(SQVM* vm, const GColPair& pair);

template <>
struct ScriptHandle<nScene> : HandleKind<SqSafePtrType::Scene> {
    static void Release(std::unique_ptr<nScene> scene) { DeleteWhenIdle(std::move(scene)); }
};
