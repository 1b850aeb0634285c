// Calls on the main thread through the Qt event loop, in place of the main run loop of
// other systems. The main thread is the thread that owns the Qt application object
// (QCoreApplication or a subclass), which is the process's initial thread.
#pragma once

// Queues procedure(context) on the Qt application object, to run on its thread when its
// event loop next processes events; calls queued from one thread run in that order.
// Returns false, and queues nothing, when the process has no application object.
bool zrsysPostToApplication(void (*procedure)(void* context), void* context);

// Sets the procedure called each time a Qt application object is constructed (on the
// constructing thread, once the object exists), or when one exists already at the time of
// this call; null removes it. One procedure for the process: a later call replaces it.
void zrsysSetApplicationStartHandler(void (*handler)());
