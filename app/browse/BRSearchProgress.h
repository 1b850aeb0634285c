// What the two search commands share: the search behind the modal progress window, and the
// worker's stage, session, timing and log around one catalogue call. Internal to them.
#pragma once

#include "BRSearchServices.h"

#include <QString>
#include <ZRQtBase/ZRQtJob.h>

#include <functional>

#include <stdint.h>

class ZRExploreService;
class ZRExploreServiceSession;
class CBaseProgress;
typedef CBaseProgress __ZRProgress;

namespace brsearch {

// Main thread: opens the window "Searching" (cancellable), runs `thread` at high priority
// until it ends the progress, then waits for it. When no window can be opened (another
// progress runs) `inlineRun` does the search on this thread, without progress; false then.
bool runBehindProgress(const BRSearchServices& services, ZRQtJob& thread, const std::function<void()>& inlineRun);

// The worker body: stage "Searching...", a held session, the call, its timing and its log.
// `call` gets the service, the progress record (null without progress) and the session
// argument as the caller passed it.
int32_t runSearch(const BRSearchServices& services, bool withProgress, ZRExploreServiceSession* session,
                  int32_t timingLogLevel, const char* name,
                  const std::function<int32_t(ZRExploreService*, __ZRProgress*, ZRExploreServiceSession*)>& call);

}  // namespace brsearch
