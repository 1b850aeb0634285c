// The host procedures of the current filter or format call, kept process-wide so that code
// far from the entry point (buffers, tiles, colour conversion) reaches them. The entry
// points fill them at every call; they are borrowed from the host and valid during the call.
// Only the thread the host calls the plug-in on touches them, so they are not locked.
#pragma once

#include "PIFilter.h"

struct SuiteHouse {
  static SPPluginRef m_plugInRef;
  static BufferProcs* m_pBufProcsOrig;
  static HandleProcs* m_pHandleProcs;
  static DisplayPixelsProc m_pDisplayPixelsProc;
  static ColorServicesProc m_pColorServicesProc;
  static FilterRecord* m_pFilterRecord;
};
