/*
 * Carries engine objects through the script machine as userdata, each holding a `Record` that is
 * built in place when pushed and destroyed by the release hook. Reading goes through `GetRecord`,
 * which turns a value that is no userdata into null. The record refers to its object weakly, so it
 * never keeps the object alive. Only a record with a deleter can delete its object, when the
 * machine releases the userdata.
 */
#include "script/safe_ptr.h"

#include "foundation/system/log.h"

#include <iterator>
#include <new>

namespace {

// clang-format off
constexpr const char* display_names[] = {
    "Undefined", "C Thread", "Engine", "Resource Set", "Project", "Renderer", "Raytracer", "Mixer", "Scene",
    "Truetype Font", "Raster Font", "Window System", "Window", "Widget", "Base Sizer", "Container Widget",
    "Spacer Widget", "Canvas Widget", "Text Widget", "Bitmap Widget", "Check Widget", "Picture", "Scene Group", "Item",
    "Camera", "Object", "Light", "Motion", "Trigger", "Path", "Sound", "Texture", "Geometry", "Material",
    "Collision Shape", "Physic Constraint", "Metafile", "Metatag", "Joypad", "HID", "Scene Record", "Editor Plugin",
    "Project Scene", "Project Layer",
};
// clang-format on
static_assert(std::size(display_names) == static_cast<std::size_t>(SqSafePtrType::Count));

/// The userdata. Scripts can come by no other, so it needs no type tag.
struct Record {
    ntWeakRef<nWeakTarget> object;
    SqSafePtrDeleter deleter;
    SqSafePtrType kind;
};

// The result points into the userdata's own memory, so it is good only while the script value
// lives.
const Record* GetRecord(SQVM* vm, SQInteger index)
{
    SQUserPointer data = nullptr;
    return SQ_SUCCEEDED(sq_getuserdata(vm, index, &data, nullptr)) ? static_cast<const Record*>(data) : nullptr;
}

void Collect(const Record& record)
{
    const char* name = SqSafePtrTypeToString::c_str(record.kind);
    LOG_INFO << "Garbage collected: " << name << ".";
    switch (record.kind) {
    case SqSafePtrType::Raytracer:
    case SqSafePtrType::Scene:
    case SqSafePtrType::RasterFont:
    case SqSafePtrType::Picture:
    case SqSafePtrType::Metafile:
    case SqSafePtrType::SceneRecord:
        // The engine may have deleted the object first; the weak reference is then null and
        // nothing is left to delete.
        if (record.object)
            record.deleter(record.object);
        break;
    // Kinds that end up here are not deleted, even though they came with a deleter.
    default:
        // The project's scenes and layers, last of the kinds, go without a word.
        if (record.kind < SqSafePtrType::ProjectScene)
            LOG_ERROR << "Low-level error, type '" << name << "' should not be managed.";
    }
}

SQInteger ReleaseUserPointer(SQUserPointer data, SQInteger /*size*/)
{
    auto* record = static_cast<Record*>(data);
    if (record->deleter)
        Collect(*record);
    // The machine frees the memory but knows nothing of C++ destructors, so the weak reference
    // must be ended by hand.
    record->~Record();
    return 0;
}

} // namespace

const char* SqSafePtrTypeToString::c_str(SqSafePtrType kind)
{
    // The enum is unsigned, so this one comparison keeps the index inside the table; `Count`
    // itself gives "Unknown".
    if (kind < SqSafePtrType::Count)
        return display_names[static_cast<std::size_t>(kind)];
    LOG_ERROR << "No matching description string for type " << kind << ".";
    return "Unknown";
}

void PushSafePtr(SQVM* vm, nWeakTarget* object, SqSafePtrType kind, SqSafePtrDeleter deleter)
{
    // The machine hands out raw memory, so the record is constructed in it before the hook that
    // destroys it is set.
    new (sq_newuserdata(vm, sizeof(Record))) Record{object, deleter, kind};
    sq_setreleasehook(vm, -1, ReleaseUserPointer);
}

bool GetSafePtr(SQVM* vm, SQInteger index, nWeakTarget** object, SqSafePtrType kind)
{
    const Record* record = GetRecord(vm, index);
    if (!record || (kind != SqSafePtrType::Undefined && kind != record->kind))
        return false;
    // A matching handle whose object is gone stores null here and still succeeds, so callers must
    // test the pointer as well.
    if (object)
        *object = record->object;
    return true;
}

SqSafePtrType GetSafePtrType(SQVM* vm, SQInteger index)
{
    const Record* record = GetRecord(vm, index);
    // The kind is stored beside the reference and outlasts the object.
    return record ? record->kind : SqSafePtrType::Undefined;
}
