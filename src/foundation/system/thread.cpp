/*
 * Runs Execute on a console thread. The created flag guards the operations: Create sets it on
 * success and Join clears it.
 */
#include "foundation/system/thread.h"

nThread::~nThread()
{
    if (created)
        OSCancelThread(&thread);
}

bool nThread::Create()
{
    const auto entry = [](void* self) -> void* {
        static_cast<nThread*>(self)->Execute();
        return nullptr;
    };
    if (!OSCreateThread(&thread, entry, this, default_priority))
        return false;
    created = true;
    return true;
}

void nThread::Resume()
{
    if (created)
        OSResumeThread(&thread);
}

void nThread::Suspend()
{
    if (created)
        OSSuspendThread(&thread);
}

bool nThread::SetPriority(int priority)
{
    return created && OSSetThreadPriority(&thread, priority);
}

void nThread::Join()
{
    if (created)
        OSJoinThread(&thread);
    // Keeps the destructor from cancelling a thread that has already been joined.
    created = false;
}
