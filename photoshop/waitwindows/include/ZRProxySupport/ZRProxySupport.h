// The wait dialog and the about box of the Photoshop plug-in, behind opaque handles.
//
// The wait dialog is application-modal while the application does the work: its loop keeps
// the calling thread serving queued main-thread calls (ZRProcessRunOnMainThread), calls the
// plug-in back once when the window first shows, shows the progress the application
// reports, and ends with the value given to ZRProxyWaitCtrlrStop2, or 0 when the user
// cancels. Without a widgets application object (QApplication) nothing can be shown: the
// run then ends at once with its current result, and the callback is not called.
//
// Every function must be called on the main thread. Handles are made by the create
// functions and given back with the release functions; a null handle is ignored.
#pragma once

#include <ZRProxySupport/ZRProxySupportExport.h>

#include <stdint.h>

extern "C" {

typedef void* ZRProxyWaitCtrlrRef;
typedef void* ZRProxyAboutCtrlrRef;
// Called once, with its context, when the wait dialog first shows.
typedef void (*ZRProxyWaitCtrlrCallback)(void* context);

ZRPROXYSUPPORT_EXPORT ZRProxyWaitCtrlrRef ZRProxyWaitCtrlrCreate(void);
ZRPROXYSUPPORT_EXPORT void ZRProxyWaitCtrlrRelease(ZRProxyWaitCtrlrRef handle);
// Kept for the callers' sake: the dialog is application-modal and has no parent.
ZRPROXYSUPPORT_EXPORT void ZRProxyWaitCtrlrSetParent(ZRProxyWaitCtrlrRef handle, void* parent);
// Whether the calling application's window comes back to the front when the dialog
// closes (true at creation).
ZRPROXYSUPPORT_EXPORT void ZRProxyWaitCtrlrSetActivate(ZRProxyWaitCtrlrRef handle, bool activate);
// Shows the dialog titled productName (UTF-8) and runs it modally until it is stopped or
// cancelled. With visible false the window stays fully transparent throughout; with true
// it is opaque only while the calling application is in front.
ZRPROXYSUPPORT_EXPORT int32_t ZRProxyWaitCtrlrRun(ZRProxyWaitCtrlrRef handle, const char* productName, bool visible,
                                                  ZRProxyWaitCtrlrCallback callback, void* context);
// Ends the running dialog; value becomes ZRProxyWaitCtrlrRun's result.
ZRPROXYSUPPORT_EXPORT void ZRProxyWaitCtrlrStop2(ZRProxyWaitCtrlrRef handle, int32_t value);
ZRPROXYSUPPORT_EXPORT void ZRProxyWaitCtrlrBeginProgress(ZRProxyWaitCtrlrRef handle, int32_t maximum);
// Moves the bar; the bar shows itself once more than two seconds have passed since the
// window first showed (at once after ZRProxyWaitCtrlrEndProgress).
ZRPROXYSUPPORT_EXPORT void ZRProxyWaitCtrlrUpdateProgress(ZRProxyWaitCtrlrRef handle, int32_t value);
ZRPROXYSUPPORT_EXPORT void ZRProxyWaitCtrlrEndProgress(ZRProxyWaitCtrlrRef handle, int32_t unused);

// An about box for the plug-in bundle with this identifier (UTF-8); null for none.
ZRPROXYSUPPORT_EXPORT ZRProxyAboutCtrlrRef ZRProxyAboutCtrlrCreate(const char* bundleID);
ZRPROXYSUPPORT_EXPORT void ZRProxyAboutCtrlrRelease(ZRProxyAboutCtrlrRef handle);
ZRPROXYSUPPORT_EXPORT void ZRProxyAboutCtrlrSetParent(ZRProxyAboutCtrlrRef handle, void* parent);
ZRPROXYSUPPORT_EXPORT void ZRProxyAboutCtrlrSetVersionString(ZRProxyAboutCtrlrRef handle, const char* version);
// Shows the about box modally (the alert answerer is asked first).
ZRPROXYSUPPORT_EXPORT void ZRProxyAboutCtrlrDoAbout(ZRProxyAboutCtrlrRef handle);

}  // extern "C"
