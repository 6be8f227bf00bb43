// The 3D scene's script. Its OnSetup and OnReset come after those of all its items.

class Course {
    gem_count = 0
    gems_taken = 0
    is_finished = false
    sparkles = null

    scene = null
    streak = 0
    last_gem_time = 0.0

    function OnSetup(scene) {
        ::course <- this
        this.scene = scene
        sparkles = Sparkles(scene)
        gem_count = SceneGetItemList(scene).filter(@(index, item) ItemGetName(item) == "gem").len()
        SceneSetGravity(scene, Vector(0, -GRAVITY, 0))
        // From now on SceneReset puts every item back here.
        SceneRecordLocation(scene)
    }

    function OnReset(scene) {
        gems_taken = 0
        is_finished = false
    }

    function OnUpdate(scene) {
        sparkles.Update()
    }

    function Restart() {
        SceneReset(scene)
    }

    // Gems taken in quick succession climb a pentatonic scale.
    function TakeGem(position) {
        local semitones = [0, 2, 4, 7, 9, 12]
        streak = Seconds() - last_gem_time < 1.2 ? Clamp(streak + 1, 0, semitones.len() - 1) : 0
        last_gem_time = Seconds()

        print(format("gem %d of %d", ++gems_taken, gem_count))
        ::audio.Play("gem", 0.8, pow(2, semitones[streak] / 12.0))
        ::pad.Rumble(0.05)
        sparkles.Burst(position, 8, 5)
    }
}
