local kinds = [Vector(1, 2, 3), Matrix3(), Matrix4(), blob(4), regexp("a"), Vector.instance(), Matrix3.instance(), Matrix4.instance(), blob.instance(), regexp.instance(), {}, [], "s", 1, 1.5, null, function() {}, newthread(function() {}), Vector, blob]
foreach (cls in [Vector, Matrix3, Matrix4, blob, regexp, file]) {
    foreach (name, member in cls) {
        if (typeof member != "function") continue
        foreach (self in kinds) {
            foreach (args in [[], [1], [1, 2], [1.5, 2.5, 3.5], [self], [self, self], ["a", 0], [Vector(), Vector()], [Matrix4(), 1, 2]]) {
                try { member.acall([self].extend(args)) } catch (e) {}
            }
        }
    }
}
