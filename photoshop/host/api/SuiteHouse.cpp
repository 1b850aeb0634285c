/*
 * Defines the static members of SuiteHouse, all null until other code sets them.
 */
#include <PSHostAPI/SuiteHouse.h>

SPPluginRef SuiteHouse::m_plugInRef = nullptr;
BufferProcs* SuiteHouse::m_pBufProcsOrig = nullptr;
HandleProcs* SuiteHouse::m_pHandleProcs = nullptr;
DisplayPixelsProc SuiteHouse::m_pDisplayPixelsProc = nullptr;
ColorServicesProc SuiteHouse::m_pColorServicesProc = nullptr;
FilterRecord* SuiteHouse::m_pFilterRecord = nullptr;
