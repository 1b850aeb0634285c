// The process's one loader of shared libraries: plug-in bundles, the codec and raw
// libraries bound by name, and the display server's client library all open through it,
// so one place decides how a name is searched and what a failure says.
#pragma once

#include <string>

// Opens the shared object `nameOrPath` (UTF-8, borrowed): a path as it is, a bare file
// name the way the dynamic loader searches it and, when that fails and `caller` is given,
// on the run path of the module holding the address `caller` (a tool that interposes the
// loader, as the sanitizers' runtime does, makes the search start from its own library,
// whose run path is not ours). `lazy` binds functions on first call instead of at once.
// The handle, or null with the loader's reason in *reason (when given).
void* zrsysOpenLibrary(const char* nameOrPath, bool lazy, const void* caller, std::string* reason);

// The program itself, for looking up symbols it exports; null when that fails.
void* zrsysOpenProgram(bool lazy);

// The address of the symbol `name` of an opened library, or null.
void* zrsysLibrarySymbol(void* handle, const char* name);

// Lets go of a handle of zrsysOpenLibrary or zrsysOpenProgram (null is ignored).
void zrsysCloseLibrary(void* handle);
