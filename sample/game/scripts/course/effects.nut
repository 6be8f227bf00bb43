// Objects that scripts make and move themselves.

const SCENERY = 1 // The collision mask of parts/scenery.nml.

function AddMesh(scene, path) {
    local object = SceneAddObject(scene, "effect")
    ObjectSetGeometry(object, EngineLoadGeometry(g_engine, path))
    return ObjectGetItem(object)
}

// A dark spot on whatever is below a point.
class BlobShadow {
    item = null
    size = 0.0

    constructor(scene, size) {
        item = AddMesh(scene, "meshes/shadow.nmg")
        this.size = size
    }

    // Returns how high the point is above the ground, or null over the void.
    function CastFrom(point) {
        local ground = SceneCollisionRaytrace(g_scene, point, Vector(0, -1, 0), SCENERY, CollisionTraceAll)
        ItemSetInvisible(item, !ground.hit)
        if (!ground.hit)
            return null

        ItemSetPosition(item, ground.p)
        ItemSetRotation(item, Vector(atan2(ground.n.z, ground.n.y), 0, 0))
        ItemSetScale(item, Uniform(size / (1 + 0.12 * ground.d)))
        return ground.d
    }

    function Hide() {
        ItemSetInvisible(item, true)
    }
}

const SPARKLE_COUNT = 48
const SPARKLE_SECONDS = 0.7

// A fixed number of billboards, used in turn.
class Sparkles {
    pool = null
    next = 0

    constructor(scene) {
        pool = []
        while (pool.len() < SPARKLE_COUNT) {
            local item = AddMesh(scene, "meshes/sparkle.nmg")
            ItemSetFlags(item, ItemFlagBillboard, true)
            ItemSetInvisible(item, true)
            pool.append({ item = item, position = null, velocity = null, life = 0.0 })
        }
    }

    function Burst(position, count, speed) {
        for (local i = 0; i < count; ++i) {
            local sparkle = pool[next++ % SPARKLE_COUNT]
            sparkle.position = position
            sparkle.velocity = (Vector.Randomize(-1, 1).Normalize() + Vector(0, 0.6, 0)) * speed
            sparkle.life = 1.0
        }
    }

    function Update() {
        foreach (sparkle in pool) {
            if (sparkle.life <= 0)
                continue
            sparkle.life -= g_dt_frame / SPARKLE_SECONDS
            sparkle.velocity = Ease(sparkle.velocity, Vector(0, -1, 0), 3)
            sparkle.position += sparkle.velocity * g_dt_frame
            ItemSetPosition(sparkle.item, sparkle.position)
            ItemSetScale(sparkle.item, Uniform(0.05 + sparkle.life))
            ItemSetInvisible(sparkle.item, sparkle.life <= 0)
        }
    }
}
