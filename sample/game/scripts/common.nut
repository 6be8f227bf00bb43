// Small tools for all the other scripts.

function Clamp(value, low, high) {
    return value < low ? low : (value > high ? high : value)
}

// Moves a number or a vector part of the way to its target, alike at any frame rate. It gets most of the way in
// 1 / rate seconds.
function Ease(value, target, rate) {
    return value + (target - value) * (1 - exp(-rate * g_dt_frame))
}

// A vector without its height.
function Flat(vector) {
    return Vector(vector.x, 0, vector.z)
}

function Uniform(scale) {
    return Vector(scale, scale, scale)
}

function Seconds() {
    return g_clock / SystemClockFrequency
}

// Times are whole tenths of a second.
function FormatTime(tenths) {
    return format("%d:%02d.%d", tenths / 600, tenths / 10 % 60, tenths % 10)
}
