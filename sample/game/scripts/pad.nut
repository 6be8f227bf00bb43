// The first remote, which is also the keyboard.

const AXIS_CENTRE = 32767.0
const DEAD_ZONE = 0.15

class Pad {
    static buttons = { a = DeviceButton0, b = DeviceButton1, minus = DeviceButton2 }

    steering = null // In the ground's plane, and no longer than 1.
    rumble_enabled = true

    device = null
    held = null
    held_before = null
    rumble_left = 0.0

    constructor() {
        device = DeviceNew("WPad0")
        held = {}
        Update()
    }

    // A device only takes new readings when it is asked to, so call this once a frame.
    function Update() {
        DeviceUpdate(device)
        steering = Vector(Read(DeviceRight) - Read(DeviceLeft), 0, Read(DeviceUp) - Read(DeviceDown))
        steering = (steering + ReadStick()).ClampMagnitude(1)

        held_before = held
        held = { up = steering.z > 0.5, down = steering.z < -0.5 }
        foreach (name, button in buttons)
            held[name] <- Read(button) != 0

        rumble_left -= g_dt_frame
        DeviceSetEffect(device, rumble_left > 0 ? 1.0 : 0.0)
    }

    // True in the one frame in which "up", "down" or one of the buttons goes down.
    function Pressed(name) {
        return held[name] && !held_before[name]
    }

    function Rumble(seconds) {
        if (rumble_enabled && seconds > rumble_left)
            rumble_left = seconds
    }

    function Read(input) {
        return DeviceGetFunction(device, input)
    }

    // An axis that is not there reads as 0, which would mean "all the way left".
    function ReadStick() {
        if (DeviceGetName(device).find("+") == null)
            return Vector()
        local stick = Vector(Read(DeviceAxisU) / AXIS_CENTRE - 1, 0, Read(DeviceAxisV) / AXIS_CENTRE - 1)
        return stick.Len() > DEAD_ZONE ? stick : Vector()
    }
}
