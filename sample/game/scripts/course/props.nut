// Everything on the course that does something. Each item gets an instance of the class that its file names.

// A motion is only data until a script puts it into one of the item's four slots.
function PlayMotion(item, start) {
    // Slot, motion, seconds to fade in, weight, start time and speed.
    ItemSetMotion(item, 0, ItemGetMotionFromIndex(item, 0), 0.0, 1.0, start, 1.0)
}

class Animated {
    start = 0.0 // A member can be set by a <Parm> of the same name.

    function OnSetup(item) {
        PlayMotion(item, start)
    }
}

class Gem {
    stone = null
    shadow = null
    is_taken = false

    function OnSetup(trigger) {
        stone = SceneFindItemChild(ItemGetScene(trigger), trigger, "stone")
        shadow = BlobShadow(ItemGetScene(trigger), 1.1)
    }

    function OnReset(trigger) {
        is_taken = false
        ItemResetCommandList(stone)
        ItemSetScale(stone, Uniform(0.5))
        ItemSetInvisible(stone, false)
        shadow.CastFrom(ItemGetWorldPosition(trigger))
    }

    // Neighbours are a little out of step, so that a wave runs along a row.
    function OnUpdate(trigger) {
        if (is_taken) {
            ItemSetInvisible(stone, ItemIsCommandListDone(stone))
            return
        }
        local place = ItemGetPosition(trigger)
        local phase = 3 * Seconds() - 0.4 * (place.x + place.z)
        ItemSetPosition(stone, Vector(0, 0.07 * sin(phase), 0))
        ItemSetRotation(stone, Vector(0, 0.7 * phase, 0.15))
    }

    function OnItemEnter(trigger, item) {
        if (is_taken)
            return
        is_taken = true
        shadow.Hide()
        // A command is a name, its seconds and its values. "+" joins those that run together, and ";" waits for them.
        ItemSetCommandList(stone, "toposition 0.12, 0, 0.8, 0 + toscale 0.12, 0.7, 0.7, 0.7;" +
                                  "toposition 0.15, 0, 1.1, 0 + toscale 0.15, 0.05, 0.05, 0.05;")
        ::course.TakeGem(ItemGetWorldPosition(trigger))
    }
}

// Collision events come in every frame of a contact. This makes an OnHit of the marble's, five a second at most.
class Obstacle {
    last_hit = -1.0

    function OnCollision(item, other) {
        if (!ItemCompare(other, ::marble.item) || Seconds() - last_hit < 0.2)
            return
        last_hit = Seconds()
        OnHit(item)
    }
}

class Crate extends Obstacle {
    static all = []

    function OnSetup(item) {
        all.append(item)
        ItemUpdateInertiaTensorFromCollision(item)
    }

    // A class outlives its scene, so the list would grow with every load. Crates only ever go all together.
    function OnDelete(item) {
        all.clear()
    }

    function OnUpdate(item) {
        if (ItemGetPosition(item).y < 10 * ABYSS)
            ItemSleep(item)
    }

    function OnHit(item) {
        local speed = ::marble.velocity.Len()
        if (speed < 3)
            return
        print("crate")
        ::audio.Play("knock", speed / TOP_SPEED, 0.8 + SystemRand(40) / 100.0)
        ::pad.Rumble(0.1)

        // Physics alone would only shove one crate out of the stack. It is more fun when they all fly.
        foreach (crate in all) {
            local away = ItemGetWorldPosition(crate) - ::marble.position
            if (away.Len() > 3.5)
                continue
            ItemApplyLinearImpulse(crate, (away.Normalize() + Vector(0, 0.7, 0)) * (0.55 * speed))
            ItemSetAngularVelocity(crate, Vector.Randomize(-1, 1) * speed)
        }
    }
}

class Mushroom extends Obstacle {
    function OnHit(item) {
        ::marble.Bounce(ItemGetWorldPosition(item), 11, 3)
        ::audio.Play("bumper")
        ItemSetCommandList(item, "toscale 0.06, 1.3, 0.7, 1.3; toscale 0.1, 0.9, 1.15, 0.9; toscale 0.1, 1, 1, 1;")
    }
}

class Sweeper extends Obstacle {
    function OnSetup(item) {
        PlayMotion(item, 0.0)
    }

    // Away from the nearest point of the bar, which lies along the item's x axis.
    function OnHit(item) {
        local along = (::marble.position * ItemGetInverseMatrix(item)).x
        ::marble.Bounce(Vector(Clamp(along, -3.2, 3.2), 0, 0) * ItemGetMatrix(item), 9, 5)
        ::audio.Play("bumper", 1, 0.75)
    }
}

class Spring {
    target = ""

    function OnItemEnter(trigger, item) {
        // Checkpoints are one unit above the ground.
        local landing = ItemGetWorldPosition(SceneFindItem(g_scene, target)) - Vector(0, 1 - RADIUS, 0)
        local position = ItemGetWorldPosition(trigger)
        ::marble.Throw(position, landing, 1.25)
        ::course.sparkles.Burst(position, 10, 6)
        ::audio.Play("spring")
        ::pad.Rumble(0.2)
    }
}

class Checkpoint {
    function OnItemEnter(trigger, item) {
        print("checkpoint " + ItemGetName(trigger))
        ::marble.checkpoint = ItemGetWorldPosition(trigger)
    }
}

class FinishLine {
    next_firework = 0.0

    function OnItemEnter(trigger, item) {
        ::course.is_finished = true
        ::marble.parking_place = ItemGetWorldPosition(trigger)
    }

    function OnUpdate(trigger) {
        if (!::course.is_finished || Seconds() < next_firework)
            return
        next_firework = Seconds() + 0.3
        local offset = Vector.Randomize(-1, 1) * Vector(3.5, 1.2, 1) + Vector(0, 3.5, 0)
        ::course.sparkles.Burst(ItemGetWorldPosition(trigger) + offset, 12, 7)
    }
}
