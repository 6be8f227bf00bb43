class Base { x = 1; static s = 2; constructor(a) { x = a } function f() { return x } function _tostring() { return "base" } }
class Derived extends Base {
    y = null
    constructor(a, b) { base.constructor(a); y = b }
    function f() { return base.f() + y }
    function _add(o) { return Derived(x + o.x, y) }
    function _get(k) { if (k == "z") return 3; throw null }
    function _set(k, v) { throw null }
    function _cmp(o) { return x <=> o.x }
    function _call(self, a) { return a }
    function _cloned(o) { x = o.x }
    function _inherited(attributes) {}
    function _newmember(i, n, v, s) { this.rawset(n, v) }
}
Derived.newmember("g", function() { return 5 }); Derived.rawnewmember("h", 6)
local d = Derived(1, 2); d.f(); (d + d).f(); d.z; d < d; clone d; d instanceof Base; typeof d
d.getclass().getbase(); Derived.getattributes("f"); Derived.setattributes("f", {a = 1})
local w = d.weakref(); w.ref(); Derived.instance(); d.rawin("x"); d.rawget("x")
