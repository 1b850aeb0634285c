// The entry points of the "Corvane Resize" bundle: what a host finds in its shared object
// by name (the bundle's Info.plist names them). The bundle exports these and nothing else
// (CorvaneResize.map).
#pragma once

#include <stdint.h>

#define CORVANE_RESIZE_EXPORT extern "C" __attribute__((visibility("default")))

// The automation plug-ins: the resize engine's event and its helpers. Answers the host's
// error code for the selector.
CORVANE_RESIZE_EXPORT int32_t KestinResizeMainEngineAutomation(const char* caller, const char* selector, void* message);
// The filter plug-in: `*result` receives the host's error code for the selector.
CORVANE_RESIZE_EXPORT void KestinResizeMainEngineFilter(int16_t selector, void* parameters, intptr_t* data,
                                                        int16_t* result);
// The KWAV file-format plug-in: `*result` receives the host's error code for the selector.
CORVANE_RESIZE_EXPORT void KestinResizeMainEngineFormat(int16_t selector, void* formatRecord, intptr_t* data,
                                                        int16_t* result);
// The proxy automation plug-in: resizes the host document with the application's resize
// module.
CORVANE_RESIZE_EXPORT int32_t KestinResizeMainAutomation(const char* caller, const char* selector, void* message);
// The hidden filter and selection plug-ins through which the proxy reads and writes pixels.
CORVANE_RESIZE_EXPORT void PluginMainFilter(int16_t selector, void* parameters, intptr_t* data, int16_t* result);
CORVANE_RESIZE_EXPORT void PluginMainSelection(int16_t selector, void* parameters, intptr_t* data, int16_t* result);
