local b = blob(16)
b.writen(1, 'i'); b.writen(2.5, 'f'); b.writen(-1, 'b'); b.writen(7, 's'); b.writen(8, 'l'); b.writen(1.5, 'd')
b.seek(0); local i = b.readn('i'); b.seek(-4, 'e'); b.seek(2, 'c')
b.resize(64); b.swap2(); b.swap4(); local c = b.readblob(8); b.writeblob(c); b.writeblob(b)
local s = b.tostring(); b[3] = 255; local x = b[3]; b.len(); b.tell(); b.eos(); b.flush()
foreach (k, v in b) x += v
swap2(1); swap4(2); swapfloat(1.0); casti2f(5); castf2i(1.0)
local d = clone b; d.resize(0)
