#pragma once

#include "scene/project/project.h"
#include "support/engine/test_engine.h"
#include "support/script/script_runner.h"
#include "support/ui/ui_files.h"

/// An open project with the whole script API, on an engine with recording devices. It needs a console that is on.
///
/// The project knows two scenes, neither of them loaded: "menu.nms", which is 2D, and "level.nms", which holds
///
/// | name | is |
/// |---|---|
/// | "camera", "lamp" | a camera at the origin and a light |
/// | "ball" | a rigid unit sphere at x = 10, held in place by the constraint "pin" |
/// | "crate" | a box of edge 2 at x = 11.9, which shows "box.nmg" and owns the motion "slide" |
/// | "flag" | an object linked below "crate", 5 further along x; the only item with logic updates |
/// | "zone" | a trigger around "ball" |
/// | "props" | a group of "ball" and "crate" |
/// | "road" | a path that, like "slide", runs from the origin to x = 8 in two seconds |
///
/// Every one of the project, its scenes and their items calls the script function `OnEvent(name, handle)` for each of
/// its events. At first that does nothing. There are also the files "red.tga" and "font.nml", with the stem "font".
class BoundGame : public TestEngine {
public:
    BoundGame();

    /// Updates and draws the project, for 0.02 s each time.
    void Frames(int count = 1);

    TestFonts fonts{files};
    nProject project;
    ScriptRunner runner{project.GetScriptMaster()};
};
