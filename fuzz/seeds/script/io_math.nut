local f = file("note.txt", "wb"); f.writen(65, 'b'); f.writeblob(blob(4)); f.seek(0); f.len(); f.tell(); f.eos(); f.flush(); f.close()
f = file("note.txt", "rb"); f.readn('b'); f.readblob(2); f.close()
writeclosuretofile("c.cnut", function() { return 1 }); loadfile("c.cnut")(); dofile("c.cnut")
rename("note.txt", "other.txt"); remove("other.txt")
local v = abs(-1) + fabs(-1.5) + sqrt(2) + sin(1) + cos(1) + tan(1) + asin(0.5) + acos(0.5) + atan(1) + atan2(1, 2)
v += log(2) + log10(100) + exp(1) + pow(2, 10) + floor(1.5) + ceil(1.5) + rand() % 10 + PI + RAND_MAX
srand(1); clock(); time(); date(); date(0, 'u'); getenv("HOME"); system("ls")
