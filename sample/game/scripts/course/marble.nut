// The player. The script only pushes; rolling, bouncing and falling are the physics world's.

const GROUND_GRIP = 3.4 // How briskly the speed follows the stick, per second.
const AIR_GRIP = 1.2
const HOP_SPEED = 8.5
const HOP_GRACE = 0.12 // For how many seconds after leaving the ground a hop still works.

class Marble {
    is_steered = false
    checkpoint = null
    parking_place = null // Where it rolls by itself when it is not steered.
    position = null
    velocity = null

    item = null
    shadow = null
    air_time = 0.0
    flight = null // While a spring has thrown it.

    function OnSetup(item) {
        ::marble <- this
        this.item = item
        shadow = BlobShadow(ItemGetScene(item), 1.5)
        // Without this a body slides but never turns.
        ItemUpdateInertiaTensorFromCollision(item)
    }

    function OnReset(item) {
        is_steered = false
        flight = null
        position = ItemGetWorldPosition(item)
        velocity = Vector()
        checkpoint = position
        parking_place = position
    }

    // Triggers only notice the items that have this event.
    function OnTrigger(item, trigger) {}

    function OnUpdate(item) {
        local jolt = (ItemGetLinearVelocity(item) - velocity).Len()
        if (jolt > 4 && !flight) {
            ::audio.Play("thud", jolt / 14)
            ::pad.Rumble(0.08)
        }

        position = ItemGetWorldPosition(item)
        local height = shadow.CastFrom(position)
        air_time = height != null && height < RADIUS + 0.1 ? 0.0 : air_time + g_dt_frame

        if (flight)
            Fly()
        else if (position.y < ABYSS)
            Respawn()
        else
            Roll()

        velocity = ItemGetLinearVelocity(item)
        ::audio.SetRolling(air_time == 0 ? Clamp(velocity.Len() / TOP_SPEED, 0, 1) : 0)
    }

    // An "impulse" is a change of velocity, whatever the mass.
    function Roll() {
        local current = ItemGetLinearVelocity(item)
        local wanted = is_steered ? ::pad.steering * TOP_SPEED : Flat(parking_place - position) * 1.5
        local change = Ease(Flat(current), wanted, air_time == 0 ? GROUND_GRIP : AIR_GRIP) - Flat(current)

        if (is_steered && ::pad.Pressed("a") && air_time < HOP_GRACE && current.y < HOP_SPEED / 2) {
            change.y = HOP_SPEED - current.y
            ::audio.Play("hop", 0.6)
        }
        ItemApplyLinearImpulse(item, change)
    }

    // Knocks the marble away from a point.
    function Bounce(from, speed, lift) {
        velocity = Flat(position - from).Normalize(speed) + Vector(0, lift, 0)
        SetVelocity(velocity)
        ::pad.Rumble(0.15)
    }

    // Setting a velocity does not wake a body. The spin is that of rolling at that speed.
    function SetVelocity(velocity) {
        ItemWake(item)
        ItemSetLinearVelocity(item, velocity)
        ItemSetAngularVelocity(item, Vector(velocity.z, 0, -velocity.x) / RADIUS)
    }

    function Throw(from, to, seconds) {
        local launch = (to - from) / seconds + Vector(0, GRAVITY * seconds / 2, 0)
        flight = { from = from, launch = launch, seconds = seconds, time = 0.0 }
    }

    // Draws the marble onto the perfect arc, wherever on the pad it took off.
    function Fly() {
        local t = flight.time
        local ideal = flight.from + flight.launch * t - Vector(0, GRAVITY * t * t / 2, 0)
        SetVelocity(flight.launch - Vector(0, GRAVITY * t, 0) + (ideal - position) * 6)
        flight.time += g_dt_frame
        if (flight.time > flight.seconds)
            flight = null
    }

    function Respawn() {
        print("fell")
        ::audio.Play("fall", 0.6)
        ::pad.Rumble(0.3)
        ::course.sparkles.Burst(checkpoint, 12, 4)
        ItemPhysicResetTransformation(item, checkpoint + Vector(0, 3, 0), Vector())
    }
}
