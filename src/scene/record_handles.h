#pragma once

#include "foundation/core/weak_ref.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class nMaterial;
class nMItem;

/// The numbers by which a scene's records name items and materials. None is ever used for two objects, so one that has
/// died, or that another scene recorded, is simply not found.
class nRecordHandles {
public:
    /// The handle of the object, which it is given at its first entry.
    std::uint32_t Enter(nMItem& item);
    std::uint32_t Enter(nMaterial& material);

    /// Null for a handle that was never entered, or whose object is gone.
    nMItem* FindItem(std::uint32_t handle) const;
    nMaterial* FindMaterial(std::uint32_t handle) const;

    /// Keeps the tables from growing in a recording that goes on for ever.
    void ForgetDead();

private:
    struct MaterialEntry {
        std::uint32_t handle;
        ntWeakRef<nMaterial> material;
    };

    static inline std::uint32_t next_material_handle = 0;

    std::unordered_map<std::uint32_t, ntWeakRef<nMItem>> items; ///< By their serials.
    std::vector<MaterialEntry> materials;                       ///< Few: scripts record them one by one.
};
