// Code loaded at run time: bundles ("frameworks": a folder with "Info.plist" and a shared
// object named by its "CFBundleExecutable") and plain shared libraries, through the
// dynamic loader with lazy binding and local symbols (a loaded library's symbols are not
// offered to libraries loaded after it).
//
// Every function may be called from any thread. The process keeps one registry of the
// bundles it was given, guarded by one lock; a bundle's shared object is opened at the
// first symbol looked up in it and stays loaded for the life of the process.
#pragma once

#include <CoreFoundation/CFBundle.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <stdint.h>

// Creates the bundle of the folder at `url` (borrowed) and registers it: 0 with *bundle
// (+1), or -1 when the folder is not a bundle.
int32_t CBaseProcessLoadBundle(CFURLRef url, CFBundleRef* bundle);

// The address of the exported symbol `name` of the bundle's shared object (the bundle and
// name borrowed; the bundle is registered when it is not yet). 0, or -1 when the bundle
// has no shared object, it cannot be loaded (logged) or it has no such symbol.
int32_t CBaseProcessBundleSymbol(CFBundleRef bundle, CFStringRef name, void** symbol);

// Finds the registered bundle whose identifier equals `identifier` and opens its shared
// object again with the dynamic loader, so the caller gets a loader handle of its own
// (closed with CBaseProcessCloseLibrary). 0 with *handle; 0 with *handle untouched when
// no registered bundle has the identifier; else the loader's errno (-1 when it gives none).
int32_t CBaseProcessOpenBundleAgain(CFStringRef identifier, void** handle);

// Opens the shared library at the file URL's path: 0 with *handle, or -1 (logged).
int32_t CBaseProcessOpenLibrary(CFURLRef url, void** handle);
int32_t CBaseProcessCloseLibrary(void* handle);  // 0
// The symbol `name` (at most 255 ASCII characters) of an opened library: 0, or -1.
int32_t CBaseProcessLibrarySymbol(void* handle, CFStringRef name, void** symbol);
