local kinds = [Vector(1, 2, 3), Matrix4(), blob(4), Vector.instance(), {}, [], "s", "", 0, -1, 1 << 40, 1.5, -1e300, null, true, function() {}, g_engine, g_project, g_mixer, g_render]
local names = []
foreach (name, member in getroottable()) if (typeof member == "function" && name != "seterrorhandler" && name != "setroottable" && name != "setconsttable" && name != "suspend") names.append(name)
names.sort()
foreach (name in names) {
    local member = getroottable()[name]
    foreach (a in kinds) {
        try { member(a) } catch (e) {}
        try { member(a, a) } catch (e) {}
        try { member(a, 1, 1) } catch (e) {}
        try { member(g_engine, a) } catch (e) {}
        try { member(g_project, a, a) } catch (e) {}
    }
}
