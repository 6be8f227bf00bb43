local t = { a = 1, b = [1, 2, 3], c = { d = "e" } }
t.f <- function() { return this.a }
t.rawset("g", 1); t.rawget("g"); t.rawdelete("g"); delete t.a; t.len(); t.clear()
t.setdelegate({ _get = function(k) { return k } }); t.getdelegate(); t.missing
local a = [5, 3, 1, 4]
a.sort(); a.sort(@(x, y) y <=> x); a.reverse(); a.append(1); a.push(2); a.extend([7, 8]); a.pop(); a.top()
a.insert(0, 9); a.remove(0); a.resize(10, 0); a.slice(1, 3); a.find(3); a.clear()
[1, 2, 3].map(@(v) v * 2).filter(@(i, v) v > 2).reduce(@(p, c) p + c)
[1, 2, 3].apply(@(v) v + 1); array(5, "x"); array(3).len()
foreach (i, v in [1, 2]) {} foreach (k, v in { x = 1 }) {}
local e = [1, [2, [3, [4]]]]; local s = e.tostring()
