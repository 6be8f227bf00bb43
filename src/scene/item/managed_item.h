#pragma once

#include "engine/ace.h"
#include "engine/item/item.h"
#include "physics/body_owner.h"
#include "physics/collision/collision_item.h"
#include "physics/dynamics/body.h"
#include "scene/item/item_list.h"
#include "scene/motion/motion_player.h"
#include "scene/scene_flags.h"
#include "script/unit/event_units.h"

#include <vector>

class nGroup;
class nGroupMember;
class nScene;
class nTriggerItem;
struct nMetaField;

/// What a scene wraps around each of its cameras, objects, lights and triggers: a name, motions, timed commands, a
/// script, a body and collision shapes. A concrete kind derives from this and from the `nItem` class that it manages.
///
/// Items are made by the scene's `Add...` operations and end in `nScene::DestroyItem`. A script can bring that about
/// from any event, so code that goes on after sending one holds an `nEventScope` and asks `IsDestroyed`.
class nMItem : public nMotionPlayer, public nLinkedListEntryId, public nACEUnit, public BodyOwner, public nWeakTarget {
public:
    /// Scripts see these values.
    enum ItemType : std::int32_t {
        ItemTypeNone,
        ItemTypeCamera,
        ItemTypeObject,
        ItemTypeLight,
        ItemTypeTrigger,
    };

    /// The bits of `item_flags`.
    enum ItemFlag : std::uint32_t {
        ItemFlagNone = 0,
        ItemFlagBillboard = 0x1,    ///< Faces the camera.
        ItemFlagSolveOverlap = 0x2, ///< Is pushed out of what it overlaps, unless physics moves it.
        ItemFlagGhost = 0x4,        ///< Is never pushed, and pushes nothing.
    };

    /// Stands in for another scene file, whose content `DoProxy` loads at the item's place.
    struct Proxy {
        bool enabled = false;
        bool expanded = false;
        nString scene_file;
        nString group_name;     ///< Of the group that collects the content; the item's own name when empty.
        nString parameter_root; ///< The name of the loaded item that is given this one's script parameters.
        std::uint32_t load_flags = FlagLoadObject;
        ntWeakRef<nGroup> group;
        /// The files whose expansion led to this item, outermost first.
        std::vector<nString> ancestry;
    };

    static constexpr int no_uid = -1;
    static constexpr float default_priority = 0.5f;

    ~nMItem() override;

    /// Gives the scene's timed commands their names.
    static void DefineCommands(nACEManager& manager);

    nScene& GetScene() const { return scene; }
    ItemType GetType() const { return item_type; }
    /// The `nItem` part, which is never null: the transform, and the camera, object or light.
    nItem* GetBaseItem() const final { return base_item; }
    nEngine& GetEngine() const final { return base_item->engine; }
    int GetUid() const final { return uid; }
    /// Rises with every item made, in whichever scene. Unlike a UID it is never shared.
    std::uint32_t GetSerial() const { return serial; }
    static bool IsOlder(const nMItem* a, const nMItem* b) { return a->serial < b->serial; }
    /// The item has left its scene, and only waits for the running events to return.
    bool IsDestroyed() const { return life == Life::Destroyed; }

    /// The flag, which `Activate` changes at once. Whether the item is evaluated is up to the scene's active list.
    bool isActive() const override { return active; }
    /// Sends "OnActivate" if the flag is about to change, changes it, and queues the item to enter or leave the active
    /// list. With `descendants`, so do all items of the scene that are linked below this one.
    void Activate(bool on, bool descendants = false);

    float GetPriority() const { return priority; }
    /// For a light, this sorts the scene's lights again.
    void SetPriority(float value);

    /// Enters the collision shapes and the body into their worlds.
    virtual void Setup();
    /// Opens the script unit and sends "OnSetup", unless it is open; lists the item for the events its class defines.
    void SetupScript();
    /// Loads the proxy's file, once.
    void DoProxy();

    /// Brings collision, body and logic poses to where the item is, and draws a new logic phase.
    void Reset();
    /// Sends "OnReset".
    void ResetScript();
    /// Makes the present placement the one that a reset of the scene returns to.
    void SetInitialTransformation();
    void ResetToInitialTransformation();

    /// The hooks of a frame: `Update` comes before the motions, `Evaluate` after them.
    virtual void Update() = 0;
    virtual void Evaluate() = 0;
    /// Plays the motions for the length of the last frame, however long that was.
    void EvaluateMItem();
    /// Every kind binds the channels of position, rotation, scale and orientation.
    bool GetChannelProperty(nChannelType channel, nAnimableProperty& property) override;
    bool ExecCommand(nACECommand* command, float dt) override;

    /// Sends the "OnLogicUpdate" events that fall due in `dt` seconds.
    void RunLogic(float dt);
    /// Places the item between its poses after the last two logic updates, so that it moves smoothly, one period late.
    void InterpolateLogicPose();
    /// Sets both of those poses, for a jump.
    void SetLogicTransformation(const nMatrix4& local);

    /// Whether this item or one that it is linked below is left out of records. A trigger ends the search.
    bool GetHierarchyExcludeFromRecord() const;

    /// Reads an `<MItem>` tag; a concrete kind reads its own tag, which holds one. False for any other tag, and for an
    /// `<MItem>` without a valid `UId`.
    virtual bool FromMetaTag(nMetaFile& file, const nMetaTag& tag);
    virtual std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const;

    nManagerScriptUnit script_unit;
    TauItem body;
    GColItem collision;
    Proxy proxy;

    /// Identifies the item in scene files. A duplicate shares that of its source.
    int uid = no_uid;
    nBitFlag item_flags;
    /// Exists only for the editing tool.
    bool tool_specific = false;
    bool exclude_from_record = false;

    /// Logic updates per second.
    float script_logic_fq = 15.0f;
    /// Seconds until the next logic update.
    float logic_phase = 0.0f;

protected:
    nMItem(nScene& owner, ItemType kind);

    /// The constructor of a concrete kind names its `nItem` part.
    void SetBaseItem(nItem& item)
    {
        base_item = &item;
        item.managed_item = this;
    }

    /// The last step of destruction, short of the memory: whatever still refers to the item or its parts lets go.
    virtual void Retire();

    /// For the tag of a concrete kind: the row that reads its `<MItem>`, and the whole tag with its `nItem` part.
    nMetaField ShellField();
    std::unique_ptr<nMetaTag> WriteWithShell(nMetaFile& file, const char* tag_name,
                                             std::unique_ptr<nMetaTag> item_part) const;

private:
    friend class nGroup;
    friend class nGroupMember;
    friend class nItemList;
    friend class nScene;
    friend class nTrigger;
    friend class nTriggerItem;
    friend struct nItemPrefetch;

    enum class Life : std::uint8_t {
        Alive,
        Dying, ///< Its "OnDelete" is running.
        Destroyed,
    };

    /// Bounded below, so that every item gets its turn.
    float GetLogicPeriod() const;
    /// Null when the file gives no scene.
    nGroup* LoadProxyContent();
    void PlaceProxyContent(nGroup& content);
    void PassParametersTo(const nGroup& content) const;
    /// Adds the content to each group that this item is in.
    void ShareGroupsWith(const nGroup& content) const;

    nItem* base_item = nullptr;
    nScene& scene;
    const ItemType item_type;
    const std::uint32_t serial;
    Life life = Life::Alive;
    bool active = true;
    float priority = default_priority;

    // Everything that names the item, so that it can leave without a search.
    nItemList::Places list_places{};
    std::vector<nGroupMember*> group_entries;
    std::vector<nTriggerItem*> trigger_entries;

    nMatrix4 older_logic_pose;
    nMatrix4 newer_logic_pose;
    std::optional<nMatrix4> initial_matrix;
};

template <>
struct ScriptHandle<nMItem> : HandleKind<SqSafePtrType::Item> {
};
