/*
 * Keeps a script value alive by pairing one added reference with one release, both on the
 * session's machine.
 */
#include "script/squirrel_object.h"

#include "script/script_master.h"

SquirrelObject::SquirrelObject(const nScriptMaster& master, HSQOBJECT value)
    : SquirrelObject(master.session.get(), value)
{
}

SquirrelObject::SquirrelObject(nScriptSession* owner, HSQOBJECT value) : session(owner), handle(value)
{
    if (session)
        sq_addref(session->vm, &handle);
}

SquirrelObject::~SquirrelObject()
{
    // Once the session is gone, the machine must not be touched, so the release is skipped.
    if (session)
        sq_release(session->vm, &handle);
}

void SquirrelObject::AttachToStackObject(SQVM* vm, SQInteger index)
{
    HSQOBJECT value;
    sq_getstackobj(vm, index, &value);
    const nScriptMaster* master = nScriptMaster::Of(vm);
    *this = master ? SquirrelObject(*master, value) : SquirrelObject();
}
