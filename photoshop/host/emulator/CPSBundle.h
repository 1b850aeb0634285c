// Plug-in bundles on Linux: a folder holding "Info.plist", the shared object it names under
// "CFBundleExecutable" and the resources. "PSHostPlugIns" lists the plug-ins the shared
// object exports, each with its kind, entry function, event identifier and name.
#pragma once

#include "CPSHost.h"

#include <string>
#include <vector>

namespace CPSBundle {

// Loads the folder's shared object (kept loaded for the life of the process) and registers
// its plug-ins: 0, or paramErr / fnfErr with a message in `error`.
int32_t Load(CPSHost& host, const std::string& folder, std::string& error);

// Registers one entry point: 0, or paramErr for a missing entry or identifier.
int32_t Register(CPSHost& host, CPSPluginKind kind, const char* eventID, void* entry, const char* name,
                 const std::string& bundlePath, const std::vector<std::string>& extensions = {});

}  // namespace CPSBundle
