#pragma once

#include "engine/ace.h"
#include "foundation/math/color.h"
#include "foundation/math/matrix3.h"
#include "foundation/math/rect.h"
#include "script/unit/event_units.h"
#include "ui/skin.h"

class nEngine;
class nRenderer;
class nSceneRecord;
class nSceneRecordSample;
class nSprite2D;
class nTexture;
class nWindow;
class nWindowSystemFont;

/// The ids of the timed commands of a 2D scene. The last acts on the scene, the others on a sprite.
enum class n2DCommand : int { ToAlpha, ToPosition, ToScale, ToAngle, Show, Hide, GlobalFade };

/// A layer of sprites and windows, which scripts call a Window System: a scene of the project, or the user interface of
/// a 3D scene. It is also the command table for itself and its sprites.
///
/// Positions are in reference pixels, from the top-left corner of a frame of `reference_resolution`. That frame fills
/// the height of the output, keeps its proportions and is centred.
class nScene2D : public nWeakTarget, public nACEManager, public nACEUnit, public nScene2DScriptUnit {
public:
    /// The master is not touched before `Setup`.
    nScene2D(nEngine& owner, nScriptMaster& script_master);
    /// Runs `Delete`, so a script that has seen "OnDelete" sees it again.
    ~nScene2D() override;

    nEngine& GetEngine() const { return engine; }

    /// Opens the script unit and sends "OnSetup"; false when the unit does not open.
    bool Setup();
    /// Sends "OnReset".
    void Reset();
    /// One frame: "OnUpdate" unless it is skipped, the command lists, the sprites, the cursor and the fade.
    void Render(bool skip_update);
    /// Sends "OnDelete" and drops the skin, the sprites and the fade. The scene stays usable.
    void Delete();

    /// The scene owns its sprites; a new one is drawn last. Null stands for the default position or size.
    nSprite2D* AddSprite(nTexture* texture, nSprite2D* parent, int id, const nVector2* position = nullptr,
                         const nVector2* size = nullptr);
    nWindow* AddWindow(nWindow* parent, int id, const char* title, const nVector2* position = nullptr,
                       const nVector2* size = nullptr);
    /// Destroys a sprite or window of this scene. Its children stay, without a parent.
    void DeleteWindow(nSprite2D* sprite);
    /// The `nSprite2D`s, in the order in which they are drawn.
    const nLinkedList& GetDrawList() const { return draw_list; }

    /// Has `sprite` drawn right after `reference`, or last. Nothing happens unless they are two sprites of this scene.
    void MoveToFront(nSprite2D* sprite, nSprite2D* reference = nullptr);
    /// Likewise right before `reference`, or first.
    void MoveToBack(nSprite2D* sprite, nSprite2D* reference = nullptr);
    /// Gives `StyleLockedOut` to exactly the sprites that are neither `sprite` nor below it. Null changes nothing.
    void LockToWindow(nSprite2D* sprite);
    void Unlock();

    /// Replaces the skin. Colours are 0xRRGGBBAA. False when a picture is missing: windows then have no frame.
    bool SetSkin(const char* top, const char* left, const char* right, const char* bottom, const char* top_left,
                 const char* top_right, const char* bottom_left, const char* bottom_right, std::uint32_t fill_color,
                 std::uint32_t title_color, int title_top, int title_bar_height, int title_font_size,
                 const char* title_font);
    void DeleteSkin() { skin.Unload(); }
    const nWindowSkin& GetSkin() const { return skin; }
    bool UnloadPicture(const char* path);

    /// Replaces the cursor window with one that shows the picture at `path`, or with none. Scripts move it.
    void SetCursor(const char* path);
    nWindow* GetCursorWindow() const;
    /// Nothing hides the cursor by itself, but a delay of 0 or less brings back one that a script has hidden.
    void SetCursorHideDelay(float seconds);
    /// The place in the frame for pointer input. Games read the remotes themselves, so there is nothing to do,
    void ProcessMouseUpdate() {}
    /// and no window is ever below the cursor.
    nSprite2D* GetWindowBelowCursor() const { return nullptr; }

    void SetExcludeFromRecord(bool exclude);
    /// Adds a block for each sprite that is not excluded; false for null.
    bool SnapshotToSample(nSceneRecordSample* sample) const;
    /// From here to `EndReplay`, sprites that are not excluded are placed by `Replay` alone.
    bool StartReplay();
    /// Shows the record at `time` seconds: matrices are blended, opacity and visibility are the later sample's.
    void Replay(const nSceneRecord* record, float time);
    /// Shows the last sample, and hands the sprites back their own transforms.
    bool EndReplay(const nSceneRecord* record);

    bool ExecCommand(nACECommand* command, float dt) override;

    /// A file holds only the script unit: scripts build the rest.
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag) override;
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const override;

    /// The factor on x that keeps the reference frame's proportions on an output of that size.
    float GetAspectScale(const nVector2& output) const;

    /// Starts the font system, which all scenes share, with "default.ttf"; false when that cannot be opened.
    static bool OpenFontSystem();
    /// Destroys every font. No text that uses one may be measured or drawn afterwards.
    static void CloseFontSystem();
    /// Opens a font under its bare file name, or returns the one opened from that path before. Null when the system is
    /// closed, the file is no font, or `path` is itself the name of an open font.
    static nWindowSystemFont* OpenFont(const char* path);
    /// The first font of that name, or else the default font, which is null while the system is closed.
    static nWindowSystemFont* GetFont(const char* name);
    static nWindowSystemFont* GetDefaultFont();
    /// The size of `text` as one line, at whatever size the font was last used. It goes byte by byte and knows neither
    /// UTF-8 nor commands; `TextRenderer::Format` does.
    static nRect<int> GetTextBoundRect(const char* text, nWindowSystemFont* font);

    nVector2 reference_resolution{1280, 960};
    /// Applied to every sprite last of all, in normalised device coordinates; its translation is (m[2], m[5]).
    nMatrix3 offset;
    float global_fade = 0; ///< The opacity of a sheet of `fade_color` over the whole screen.
    nColor fade_color = nColor::Black;
    bool raw_command_clock = false; ///< Command lists ignore the scaling of the engine's clock.
    nString file_name;              ///< Of the file that the scene was read from.

private:
    friend class nWidget;

    void RunCommandLists();
    void ApplyStackingStyles();
    void DrawSprites(nRenderer& renderer);
    void DrawFade(nRenderer& renderer) const;
    bool CanRestack(const nSprite2D* sprite, const nSprite2D* reference) const;

    nEngine& engine;
    nWindowSkin skin;
    /// An `nWidgetContainer` for each widget made for this scene.
    nLinkedList widget_registry{nLinkedList::Ownership::NotOwner};
    nLinkedList draw_list;
    ntWeakRef<nWindow> cursor;
};
