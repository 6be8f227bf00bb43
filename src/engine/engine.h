#pragma once

#include "engine/hooks.h"
#include "engine/resource/resource_set.h"
#include "foundation/core/value_list.h"
#include "foundation/core/weak_ref.h"
#include "foundation/system/benchmark.h"
#include "foundation/system/system.h"

#include <cstdint>
#include <memory>

class nMixer;
class nRenderer;

/// Engine-wide notifications.
enum class nCoreMessage : int {
    GeometryRead = 3, ///< A geometry was read from NML.
};

struct nCoreListener {
    void (*callback)(nCoreMessage message, void* data, void* user) = nullptr;
    void* user = nullptr;
};

/// What an editor that hosts the engine is doing. Scripts see these values.
enum nToolMode : int {
    NoTool,
    ToolEdit,
    ToolPreview,
    ToolProjectPreview,
};

/// The root of the runtime: the current devices, the resources, the frame and the clock.
/// It must outlive everything that was made with it.
class nEngine : public nWeakTarget {
public:
    static constexpr int ticks_per_second = System::clock_frequency;
    /// The `clock_scale` of real time.
    static constexpr int unit_clock_scale = 1000;
    /// Given to `LoadTexture`, this priority yields to the one in the texture's attribute file.
    static constexpr float default_texture_priority = 0.5f;

    /// Starts with devices that do nothing, and seeds the random generator.
    nEngine();
    /// Deletes the resources of every set.
    ~nEngine();
    nEngine(const nEngine&) = delete;
    nEngine& operator=(const nEngine&) = delete;

    /// The device that registered last or, when that is gone, one that does nothing.
    nRenderer& GetRenderer() const { return *renderer; }
    nMixer& GetMixer() const { return *mixer; }

    /// Opens a frame. Frames nest, and only the outermost reaches the renderer.
    void BeginDraw(bool update_streams = true, bool restart_benchmark = true);
    /// Closes a frame. The outermost one, or any with `force`, updates the mixer and is shown.
    /// Even a nested call empties the renderer's item stack, unless `keep_item_stack` is set.
    void EndDraw(bool force = false, bool keep_item_stack = false, bool update_clock = true);

    /// Advances the clock by one frame. The first update, and the first after a pause, only take a reading.
    static void UpdateClock();
    /// Starts measuring afresh, as though the last frame had taken a sixtieth of a second.
    static void ResetClock();
    /// Drops the time since the last update, for instance that spent on an error screen.
    static void EatDeltaClock();
    /// Engine time in ticks.
    static int GetClock() { return gtick; }
    /// Engine time in seconds.
    static float GetClockf() { return static_cast<float>(gtick) / ticks_per_second; }
    /// The length of the last frame in seconds.
    static float GetDeltaClockf() { return static_cast<float>(dt_clock) / ticks_per_second; }

    /// An empty set that lives as long as the engine. It does not become current.
    nResourceSet* NewResourceSet();
    /// The set that loads search and add to.
    nResourceSet& GetResourceSet() const { return *current_set; }
    /// Makes `set` current, or the default set when it is null. Returns the set that was.
    nResourceSet* SetResourceSet(nResourceSet* set);

    /// With `share`, a resource of that name in the current set is returned in place of a new one. A new one belongs
    /// to that set with `keep_in_set`, and to the caller without. A file that is missing or damaged gives an empty
    /// resource; only a null name gives null.
    ///
    /// Geometries are set up unless that is deferred, whatever `setup_on_the_fly` says; so is a shared one whose set-up
    /// was deferred when it was loaded.
    nGeometry* LoadGeometry(const char* name, bool share = true, bool keep_in_set = true, bool defer_setup = false);
    /// Attributes come from the file beside it whose extension is ".nmd". A shared texture is set up again.
    nTexture* LoadTexture(const char* name, bool share = true, bool keep_in_set = true,
                          float priority = default_texture_priority, bool defer_setup = false);
    /// The result is RGBA8. Pictures are shared by their exact name, where other resources compare cleaned names.
    nPicture* LoadPicture(const char* name, bool share = true, bool keep_in_set = true);
    /// Sounds are always shared and kept.
    nSound* LoadSound(const char* name);

    /// Has the renderer load the file at `path` into `texture`.
    bool SetTextureContent(nTexture* texture, const char* path);
    /// Deletes the current set's picture of that name; false when there is none.
    bool UnloadPicture(const char* name);
    /// Hands the current set's textures, geometries and sounds to the devices.
    void SetupResources();
    /// Empties the current set.
    void DeleteResources();
    /// Advances the current set's streamed textures by `dt` ticks.
    void ResourceUpdateStreamInterface(int dt);

    /// Returns the previous state.
    bool EnableLoadCallback(bool on);
    bool LoadCallbackIsEnabled() const { return load_callback_enabled; }

    void BroadcastCoreMessage(nCoreMessage message, void* data);

    /// Called at the end of every load while it is enabled, so that a loading screen can move.
    void (*load_callback)() = nullptr;
    /// Called by every `EnableLoadCallback`, even one that changes nothing.
    void (*load_callback_change_hook)(bool on) = nullptr;
    ntLinkedList<nCoreListener*> core_listeners;
    /// Runs from one `BeginDraw` to the next.
    nBenchmark frame_benchmark;

    static inline bool pause = false;       ///< Stops the clock.
    static inline int gtick = 0;            ///< The sum of all frame deltas, in ticks. It wraps around.
    static inline std::uint32_t _gtick = 0; ///< The system clock at the last update; 0 for no reading.
    static inline int dt_clock = 0;         ///< The last frame's delta in ticks, scaled and corrected; never negative.
    static inline int raw_dt_clock = 0;     ///< The last frame's delta in ticks, as measured.
    static inline int clock_scale = unit_clock_scale; ///< The speed of the clock, in thousandths.
    static inline int fixed_delta = -1;               ///< Above 0, the ticks that every frame takes before scaling.
    /// Above 0 and with a fixed delta, the frames per second that ticks are added to keep up with. None are ever taken
    /// away, and a slow `clock_scale` is made up for as well.
    static inline int fixed_framerate = -1;
    static inline std::int64_t framerate_error = 0; ///< How far the clock lags `fixed_framerate`, in nanoseconds.

    static inline int draw_session = 0; ///< How many frames are open.
    static inline nToolMode tool_mode = NoTool;
    static inline bool setup_on_the_fly = true; ///< Textures and sounds are set up as they are loaded.
    static inline bool home_menu_open = false;  ///< While the shell sets this, frames leave the mixer alone.

private:
    friend class nMixer;
    friend class nRenderer;

    void ShowFrame();
    void NotifyLoad() const;

    nRenderer* renderer = nullptr;
    nMixer* mixer = nullptr;
    std::unique_ptr<nRenderer> null_renderer;
    std::unique_ptr<nMixer> null_mixer;
    nResourceSet default_set;
    ntLinkedList<std::unique_ptr<nResourceSet>> resource_sets;
    nResourceSet* current_set = &default_set;
    bool load_callback_enabled = false;
};
