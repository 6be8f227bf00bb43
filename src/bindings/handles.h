/*
 * Ties classes to the kinds of safe pointer that scripts hold them by, at compile time. Each
 * `ScriptHandle` specialization derives from `HandleKind` with one `SqSafePtrType`, and is picked
 * by the C++ type that it is written for. There is no data and no function here. A file that binds
 * one of these classes needs this header before its first use of the handle, since a
 * specialization has to be declared before it is used.
 */
#pragma once

// The kind of safe pointer that each class travels as. The classes of src/scene/ say so beside their definitions,
// because that layer hands them to scripts itself and cannot see this file. Every other class has its line here.

#include "script/binder/script_api.h"

// Names are enough for the specializations below, so this header pulls in none of the headers that
// define these classes. A file that uses their members still has to include those.
class GColShape;
class LoadThread;
class nBitmapWidget;
class nCanvasWidget;
class nCheckWidget;
class nContainerWidget;
class nEngine;
class nGeometry;
class nInterfaceInstance;
class nMaterial;
class nMetaFile;
class nMetaTag;
class nMixer;
class nPicture;
class nRasterFont;
class nRaytracer;
class nRenderer;
class nResourceSet;
class nScene2D;
class nSceneRecord;
class nSizerWidget;
class nSound;
class nSpacerWidget;
class nSprite2D;
class nTexture;
class nTextWidget;
class nWidget;
class nWindowSystemFont;
class TauConstraint;

// clang-format off
template <> struct ScriptHandle<LoadThread> : HandleKind<SqSafePtrType::CThread> {};
template <> struct ScriptHandle<nEngine> : HandleKind<SqSafePtrType::Engine> {};
template <> struct ScriptHandle<nResourceSet> : HandleKind<SqSafePtrType::ResourceSet> {};
template <> struct ScriptHandle<nRenderer> : HandleKind<SqSafePtrType::Renderer> {};
template <> struct ScriptHandle<nRaytracer> : HandleKind<SqSafePtrType::Raytracer> {};
template <> struct ScriptHandle<nMixer> : HandleKind<SqSafePtrType::Mixer> {};
template <> struct ScriptHandle<nWindowSystemFont> : HandleKind<SqSafePtrType::TruetypeFont> {};
template <> struct ScriptHandle<nRasterFont> : HandleKind<SqSafePtrType::RasterFont> {};
// A kind's name need not follow that of the class: `nScene2D` travels as `WindowSystem`, and
// `nSprite2D` as `Window`.
template <> struct ScriptHandle<nScene2D> : HandleKind<SqSafePtrType::WindowSystem> {};
template <> struct ScriptHandle<nSprite2D> : HandleKind<SqSafePtrType::Window> {};
// The static type decides: a function that returns `nWidget*` is matched to this line, even if the
// object is of a derived class. To get another kind, the function has to return the other type.
template <> struct ScriptHandle<nWidget> : HandleKind<SqSafePtrType::Widget> {};
template <> struct ScriptHandle<nSizerWidget> : HandleKind<SqSafePtrType::BaseSizer> {};
template <> struct ScriptHandle<nContainerWidget> : HandleKind<SqSafePtrType::ContainerWidget> {};
template <> struct ScriptHandle<nSpacerWidget> : HandleKind<SqSafePtrType::SpacerWidget> {};
template <> struct ScriptHandle<nCanvasWidget> : HandleKind<SqSafePtrType::CanvasWidget> {};
template <> struct ScriptHandle<nTextWidget> : HandleKind<SqSafePtrType::TextWidget> {};
template <> struct ScriptHandle<nBitmapWidget> : HandleKind<SqSafePtrType::BitmapWidget> {};
template <> struct ScriptHandle<nCheckWidget> : HandleKind<SqSafePtrType::CheckWidget> {};
template <> struct ScriptHandle<nPicture> : HandleKind<SqSafePtrType::Picture> {};
template <> struct ScriptHandle<nSound> : HandleKind<SqSafePtrType::Sound> {};
template <> struct ScriptHandle<nTexture> : HandleKind<SqSafePtrType::Texture> {};
template <> struct ScriptHandle<nGeometry> : HandleKind<SqSafePtrType::Geometry> {};
template <> struct ScriptHandle<nMaterial> : HandleKind<SqSafePtrType::Material> {};
template <> struct ScriptHandle<GColShape> : HandleKind<SqSafePtrType::CollisionShape> {};
template <> struct ScriptHandle<TauConstraint> : HandleKind<SqSafePtrType::PhysicConstraint> {};
template <> struct ScriptHandle<nMetaFile> : HandleKind<SqSafePtrType::Metafile> {};
template <> struct ScriptHandle<nMetaTag> : HandleKind<SqSafePtrType::Metatag> {};
// This is the class behind the `Device...` functions, whose handles are of the kind `HID`.
template <> struct ScriptHandle<nInterfaceInstance> : HandleKind<SqSafePtrType::HID> {};
template <> struct ScriptHandle<nSceneRecord> : HandleKind<SqSafePtrType::SceneRecord> {};
// clang-format on
