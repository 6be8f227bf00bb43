#pragma once

#include "engine/ace.h"
#include "foundation/math/bit_flag.h"
#include "foundation/math/matrix3.h"
#include "foundation/math/rect.h"
#include "ui/event_table.h"

class nRenderer;
class nScene2D;
class nTexture;
class nWindow;

/// Scripts see these values, except the lock's. Those without a comment concern pointer input, and have no effect.
enum n2DStyle : std::uint32_t {
    StyleBlendAdditive = 0x1, ///< Drawn with the additive render word.
    StyleAlwaysOnTop = 0x2,   ///< Moved to the front every frame.
    StyleAlwaysBehind = 0x4,  ///< Moved to the back every frame, so that several of them swap places.
    StyleNonSensitive = 0x8,
    StyleResolutionInvariant = 0x10, ///< Placed in pixels of the output instead of reference pixels.
    StyleLockUV = 0x20,
    StyleNonSkinned = 0x40, ///< A window without a frame.
    StyleLockedOut = 0x80,
    StyleNoTitleBar = 0x100, ///< A window whose widgets take all of it.
    StyleMovable = 0x200,
};

/// A textured rectangle of a 2D scene, which makes and owns it. It shows one texel per sprite pixel, and inherits
/// transform, visibility and opacity from its parent.
class nSprite2D : public nLinkedListEntry, public nWeakTarget, public nEventTable, public nACEUnit {
public:
    enum State : std::uint32_t {
        Shown = 0x1,
        NeedsUpload = 0x2, ///< A window's picture is newer than its texture.
        FlippedHorizontally = 0x4,
        FlippedVertically = 0x8,
        Replaying = 0x10, ///< The final matrix comes from a record.
        NotRecorded = 0x20,
        Shaded = 0x40, ///< Rolled up to the skin's top edge, at half opacity.
    };

    nSprite2D(const nSprite2D&) = delete;
    nSprite2D& operator=(const nSprite2D&) = delete;

    nScene2D& GetScene() const { return scene; }
    int GetId() const { return id; }
    /// Null for a plain sprite.
    virtual nWindow* AsWindow() { return nullptr; }

    nTexture* GetTexture() const;
    /// A window keeps its cache. The sprite does not own the texture, and vanishes with it.
    void SetTexture(nTexture* new_texture);

    nSprite2D* GetParent() const { return parent; }
    /// The parent may be of any scene. False, and no change, when it is this sprite or below it.
    bool SetParent(nSprite2D* new_parent);
    /// Whether `ancestor` is this sprite or occurs in its chain of parents.
    bool IsWithin(const nSprite2D& ancestor) const;
    /// Whether the sprite and all its parents have the `Shown` bit.
    bool IsShown() const;

    /// Where the pivot sits: in reference pixels, or in the parent's sprite pixels.
    const nVector2& GetPosition() const { return position; }
    void SetPosition(float x, float y);
    /// In radians, clockwise on screen.
    float GetRotation() const { return rotation; }
    void SetRotation(float angle);
    /// The point, in sprite pixels, that the sprite turns and scales about.
    const nVector2& GetPivot() const { return pivot; }
    void SetPivot(float x, float y) { pivot = {x, y}; }
    const nVector2& GetScale() const { return scale; }
    void SetScale(float x, float y) { scale = {x, y}; }
    const nVector2& GetSize() const { return size; }
    virtual void SetSize(float width, float height) { size = {width, height}; }
    /// From the origin, in whole sprite pixels.
    virtual nRect<int> GetRect() const;
    /// The command "toalpha" may take it outside 0..1.
    float GetOpacity() const { return opacity; }
    /// Clamps to 0..1; NaN gives 0.
    void SetOpacity(float value);

    /// Rebuilds the local matrix from the rotation and the position.
    void ComputeMatrix();
    /// Sprite pixels to reference pixels, as of the last `Render` that had something to draw.
    const nMatrix3& GetWorldMatrix() const { return world_matrix; }

    bool ExecCommand(nACECommand* command, float dt) override;
    /// With a null renderer it does everything but draw.
    virtual void Render(nRenderer* renderer);

    nBitFlag style;                      ///< `n2DStyle` bits.
    nBitFlag state{Shown | NeedsUpload}; ///< `State` bits.

protected:
    nSprite2D(nScene2D& owner, nTexture* first_texture, nSprite2D* first_parent, int sprite_id,
              const nVector2* first_position, const nVector2* first_size);

    /// The height that is drawn, which is less while the sprite is shaded.
    float GetVisibleHeight() const;

    ntWeakRef<nTexture> texture;

private:
    friend class nScene2D;

    /// Sprite pixels to those of the parent, or to the scene's pixels for a sprite without one.
    nMatrix3 ToParent() const;
    /// From pixels, y down from the top-left corner, to normalised device coordinates, -1..1 with y up.
    nMatrix3 ToDevice(const nRenderer* renderer) const;
    /// Returns the opacity, parents included.
    float UpdateMatrices(const nRenderer* renderer);
    void DrawQuad(nRenderer& renderer, float alpha) const;

    static inline std::uint32_t last_serial = 0;

    nScene2D& scene;
    const int id;
    const std::uint32_t serial = ++last_serial; ///< What records know the sprite by.
    ntWeakRef<nSprite2D> parent;

    nVector2 position{0.5f, 0.5f};
    nVector2 pivot;
    nVector2 size{16, 16};
    nVector2 scale{1, 1};
    float rotation = 0;
    float opacity = 1;

    nMatrix3 local_matrix; ///< Rotation and position.
    nMatrix3 world_matrix;
    nMatrix3 final_matrix; ///< Sprite pixels to normalised device coordinates.
};
