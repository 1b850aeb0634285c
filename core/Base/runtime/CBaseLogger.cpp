/*
 * Passes the manager's calls on to caller-supplied procedures; SetProcs must run before the logger
 * is added, or its startup procedure is missed.
 */
#include "CBaseLogger.h"

void CBaseLoggerExternal::SetProcs(const ZRLoggerProcs* procs, void* refcon) {
  mProcs = procs ? *procs : ZRLoggerProcs{nullptr, nullptr, nullptr};
  mRefcon = refcon;
}

void CBaseLoggerExternal::Log(CFStringRef line) {
  if (mProcs.log) mProcs.log(mRefcon, line);
}

int32_t CBaseLoggerExternal::Startup() {
  if (mProcs.startup) mProcs.startup(mRefcon);
  return 0;
}

void CBaseLoggerExternal::Shutdown() {
  if (mProcs.shutdown) mProcs.shutdown(mRefcon);
}
