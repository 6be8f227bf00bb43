function gen(n) { for (local i = 0; i < n; ++i) yield i; return -1 }
local g = gen(3); foreach (v in g) {} resume gen(2)
local co = newthread(function(a) { local b = suspend(a + 1); return b * 2 })
co.call(1); co.getstatus(); co.getstackinfos(0); co.wakeup(5)
local th = newthread(@() suspend(1)); th.call(); try { th.wakeupthrow("e") } catch (e) {}
function va(...) { return vargv.len() } va(1, 2, 3); va.acall([null, 1, 2]); va.pcall(null); va.pacall([null])
local f = function(a, b = 2) { return a + b }; f(1); f.call(null, 1, 2); f.getinfos(); f.bindenv({})
getstackinfos(1); getroottable(); getconsttable(); setroottable(getroottable()); setconsttable(getconsttable())
compilestring("return 1 + 2")(); assert(true); type(1); callee(); collectgarbage(); resurrectunreachable()
try { throw "x" } catch (e) { print(e) }
seterrorhandler(function(e) {}); setdebughook(null); enabledebuginfo(true)
local lam = @(x) x * x; lam(3); local o = 1; local cl = function() { return o++ }; cl()
enum Color { Red, Green = 5, Blue } const K = 3; local c = Color.Green + K
switch (c) { case 1: break; case 8: c = 0; default: c++ }
local r = 7 % 3 + 7 / 2 + (1 << 3) + (-8 >> 1) + (-8 >>> 1) + (5 & 3) + (5 | 3) + (5 ^ 3) + ~5
r = 1.5 * 2 - 0.5 / 3; r = !r || (r && r); r = r ? 1 : 2; r += 1; r -= 1; r *= 2; r /= 2; r %= 2
local x = 0; while (x < 3) { x++; if (x == 2) continue; } do { x-- } while (x > 0)
