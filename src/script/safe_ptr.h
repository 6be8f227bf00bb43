#pragma once

#include "foundation/core/weak_ref.h"

#include <squirrel.h>

#include <cstdint>

/// What a safe pointer designates. Scripts see the numbers as the `EngineType...` constants.
enum class SqSafePtrType : std::uint32_t {
    Undefined, ///< When asked for, accepts every kind.
    CThread,
    Engine,
    ResourceSet,
    Project,
    Renderer,
    Raytracer,
    Mixer,
    Scene,
    TruetypeFont,
    RasterFont,
    WindowSystem,
    Window,
    Widget,
    BaseSizer,
    ContainerWidget,
    SpacerWidget,
    CanvasWidget,
    TextWidget,
    BitmapWidget,
    CheckWidget,
    Picture,
    SceneGroup,
    Item,
    Camera,
    Object,
    Light,
    Motion,
    Trigger, ///< Reserved: triggers travel as items.
    Path,
    Sound,
    Texture,
    Geometry,
    Material,
    CollisionShape,
    PhysicConstraint,
    Metafile,
    Metatag,
    Joypad,
    HID,
    SceneRecord,
    EditorPlugin,
    ProjectScene,
    ProjectLayer,
    Count,
};

class SqSafePtrTypeToString {
public:
    /// The display name, such as "Resource Set"; "Unknown" for a number that is no kind.
    static const char* c_str(SqSafePtrType kind);
};

/// An engine object on its way to or from a script.
///
/// In the script it is a userdata with a weak reference, so it reads as null once the object is gone. A class with
/// several `nWeakTarget` bases always travels as that of its family: every item as its `nMItem`.
struct SqSafePtr {
    nWeakTarget* object = nullptr;
    SqSafePtrType kind = SqSafePtrType::Undefined;
};

/// Deletes an object that a script owned.
using SqSafePtrDeleter = void (*)(nWeakTarget*);

/// Pushes a new safe pointer. With a `deleter` it is managed: the object goes with the last reference to that value.
/// Only ray tracers, scenes, raster fonts, pictures, metafiles and scene records can be.
void PushSafePtr(SQVM* vm, nWeakTarget* object, SqSafePtrType kind, SqSafePtrDeleter deleter = nullptr);

/// False, leaving `*object` alone, when the value is no safe pointer or is of another kind. Null is no failure.
bool GetSafePtr(SQVM* vm, SQInteger index, nWeakTarget** object, SqSafePtrType kind);

/// `Undefined` when the value is no safe pointer.
SqSafePtrType GetSafePtrType(SQVM* vm, SQInteger index);
