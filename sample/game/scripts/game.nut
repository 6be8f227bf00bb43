// The project's script: it loads the scenes and leads from the title through a run to the results.
//
// Scenes cannot be loaded or switched while one of them is being updated, so all that happens here. The course only
// keeps count, in ::course. What is printed shows with --log.

const COUNTDOWN_BEAT = 0.7 // Seconds.

class Game {
    title = null
    hud = null
    results = null

    state = null     // The method that runs every frame.
    state_time = 0.0 // Seconds since it began. Like every game clock, it stands still in the HOME menu.
    count = 0

    function OnSetup(project) {
        EngineEnableLoadCallback(g_engine, true)
        ::pad <- Pad()
        ::audio <- Audio()
        ::save <- Save()
        Load("scenes/course.nms")
        title = Load("scenes/title.nms")
        hud = Load("scenes/hud.nms")
        results = Load("scenes/results.nms")
        EngineEnableLoadCallback(g_engine, false)

        ::audio.StartMusic()
        ShowTitle()
    }

    function OnUpdate(project) {
        ::pad.Update()
        state_time += g_dt_frame
        state()
    }

    // Loads a scene as the frontmost layer and returns its script's instance.
    function Load(path) {
        return ProjectSceneGetScriptInstance(ProjectInstantiateScene(g_project, path, ProjectInstantiateLayerFront))
    }

    // Changes state, and leaves one of the 2D layers on top of the course.
    function Enter(new_state, screen) {
        state = new_state
        state_time = 0.0
        foreach (name in ["title", "hud", "results"])
            ProjectSceneActivate(g_project, ProjectFindScene(g_project, "scenes/" + name + ".nms"), this[name] == screen)
    }

    function ShowTitle() {
        print("title, best time " + (::save.best != null ? FormatTime(::save.best) : "none"))
        ::course.Restart()
        ::camera.Cut("title")
        title.Open(::save.best, ::save.TakeProblem())
        Enter(AtTitle, title)
    }

    function AtTitle() {
        if (title.RunMenu())
            StartCountdown()
    }

    function StartCountdown() {
        count = 0
        ::camera.Glide("chase")
        hud.Open()
        Enter(CountingDown, hud)
    }

    function CountingDown() {
        if (state_time < count * COUNTDOWN_BEAT)
            return
        if (count < 3) {
            hud.Announce((3 - count++).tostring())
            ::audio.Play("beep")
            return
        }
        print("go")
        hud.Announce(::text.go)
        ::audio.Play("go")
        ::marble.is_steered = true
        Enter(Racing, hud)
    }

    function Racing() {
        local time = (state_time * 10).tointeger()
        hud.Show(time, ::course.gems_taken)
        if (::course.is_finished)
            ShowResults(time)
        else if (::pad.Pressed("minus"))
            ShowTitle()
    }

    function ShowResults(time) {
        local missed = ::course.gem_count - ::course.gems_taken
        local total = time + missed * SECONDS_PER_MISSED_GEM * 10
        local is_record = ::save.Submit(total)
        print(format("finished in %s with %d gems missed, total %s", FormatTime(time), missed, FormatTime(total)))

        ::marble.is_steered = false
        ::camera.Glide("finish")
        ::audio.Play("fanfare")
        results.Open(time, missed, total, is_record, ::save.TakeProblem())
        Enter(AtResults, results)
    }

    function AtResults() {
        // Not at once: the player may still be hopping.
        if (state_time < 1.5)
            return
        if (::pad.Pressed("a")) {
            ::course.Restart()
            ::camera.Cut("chase")
            hud.FadeIn()
            StartCountdown()
        } else if (::pad.Pressed("b")) {
            ShowTitle()
        }
    }
}
