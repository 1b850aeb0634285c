// Runs a registered plug-in for a play of its event, on the calling thread: the automation
// with "Do It" (after "Reload" the first time), the filter through its selectors (prepare,
// start, continue while it asks for pixels, finish), the selection plug-in with execute.
// The filter and selection plug-ins get a record built for the current document.
#pragma once

#include "CPSHost.h"

#include <memory>

namespace CPSPluginRunner {

// The plug-in's result; *result receives the descriptor it answered (null when it gave
// none or failed).
int32_t Run(CPSHost& host, CPSPlugin& plugin, const CPSDescriptor* descriptor, PIDialogPlayOptions options,
            std::unique_ptr<CPSDescriptor>& result);

// Says "Unload" to every automation plug-in that had its "Reload".
void UnloadAll(CPSHost& host);

}  // namespace CPSPluginRunner
