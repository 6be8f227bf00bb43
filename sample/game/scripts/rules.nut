// The numbers that several scripts share. A constant must be compiled before its users, so this file runs first.

const SECONDS_PER_MISSED_GEM = 3

const GRAVITY = 24.0 // Far more than the Earth's, or a marble of one metre would seem to float.
const ABYSS = -14.0  // Whatever is lower has fallen off.
const RADIUS = 0.5   // The marble's.
const TOP_SPEED = 9.0
