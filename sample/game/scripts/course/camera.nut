// Follows the marble, and glides between three ways of looking at it.

const LOWEST_FOCUS = -4.0

class ChaseCamera {
    item = null
    shot = "title"
    focus = null // Trails the marble.
    eye = null   // From the focus to the camera.
    aim = null   // From the focus to the middle of the picture.

    function OnSetup(item) {
        ::camera <- this
        this.item = item
    }

    function Glide(shot) {
        this.shot = shot
    }

    function Cut(shot) {
        this.shot = shot
        focus = ::marble.position
        eye = Framing().eye
        aim = Framing().aim
    }

    function Framing() {
        local sway = sin(Seconds() * 0.35)
        switch (shot) {
        case "title":
            return { eye = Vector(-2.2 + sway, 2.6, -6.5), aim = Vector(-1.9, 1.7, 0) }
        case "finish":
            return { eye = Vector(-2 + 0.5 * sway, 2.2, -15), aim = Vector(-4.3, 2, 0) }
        default:
            // Looks ahead of a rolling marble, and backs away from a fast one.
            local lead = Flat(::marble.velocity) * 0.3
            return { eye = Vector(0, 5.6, -8.6) * (1 + lead.Len() * 0.04) + lead, aim = Vector(0, 1.3, 1) + lead }
        }
    }

    function OnUpdate(item) {
        // It does not dive after a marble that falls.
        local target = Vector(::marble.position)
        if (target.y < LOWEST_FOCUS)
            target.y = LOWEST_FOCUS

        local framing = Framing()
        focus = Vector(Ease(focus.x, target.x, 8), Ease(focus.y, target.y, 4), Ease(focus.z, target.z, 8))
        eye = Ease(eye, framing.eye, 2.2)
        aim = Ease(aim, framing.aim, 2.2)
        ItemSetPosition(item, focus + eye)
        ItemSetTarget(item, focus + aim)
    }
}
