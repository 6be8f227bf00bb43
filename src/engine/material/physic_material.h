#pragma once

#include <memory>

class nMetaFile;
class nMetaTag;

/// How a surface behaves in collisions.
struct nPhysicMaterial {
    /// Reads a `<PhysicMaterial>` tag, keeping the values it leaves out; false for any other tag.
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag);
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const;

    float mass = 1.0f;
    float dynamic_friction = 0.5f;
    float static_friction = 0.75f;
    float restitution = 0.1f;
    float damping = 0.99f;
    float stiffness = 1.0f;
    /// Files hold this as a switch: it reads as 1 from an integer other than 0, and as 0 from anything else.
    float torsion = 1.0f;
};
