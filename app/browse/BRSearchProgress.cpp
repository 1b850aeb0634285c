/*
 * Carries a catalogue search across two threads. runBehindProgress holds the calling thread in the
 * modal window while the job works, and runSearch is the body that the job, or the inline
 * fallback, executes around the actual catalogue call. Both use the shared progress manager, and
 * the job ends its progress to let the waiting thread go on.
 */
#include "BRSearchProgress.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtExplore/ZRExploreServiceSession.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QCoreApplication>
#include <QElapsedTimer>

namespace brsearch {

bool runBehindProgress(const BRSearchServices& services, ZRQtJob& thread, const std::function<void()>& inlineRun) {
  MavrelProgressMgr* progress = &services.progress();
  if (progress->beginProgress(services.dialogParent(), nullptr, kMavrelProgressTypeStages) != 0) {
    inlineRun();
    return false;
  }
  progress->setCancelEnabled(true);
  progress->setTitle(QCoreApplication::translate("BRSearchAdvancedCmd", "Searching"));
  thread.start();
  progress->runProgress();
  progress->endProgress();
  // The window can close before the job's run() has returned, so the caller may read the results
  // only after this wait.
  thread.wait();
  return true;
}

int32_t runSearch(const BRSearchServices& services, bool withProgress, ZRExploreServiceSession* session,
                  int32_t timingLogLevel, const char* name,
                  const std::function<int32_t(ZRExploreService*, __ZRProgress*, ZRExploreServiceSession*)>& call) {
  // This ask adds no reference, so the service is not released on any path here.
  ZRExploreService* service = services.catalogue();
  if (service == nullptr) {
    ZRLogEvent(kZRObjectNotObtainedErr, __FILE__, __LINE__);
    return kZRObjectNotObtainedErr;
  }
  MavrelProgressMgr* progress = withProgress ? &services.progress() : nullptr;
  if (progress != nullptr)
    progress->beginStage(0, QCoreApplication::translate("BRSearchAdvancedCmd", "Searching..."), 0);
  // The session the search runs in is held for its duration: the caller's, or one of our
  // own when none was given.
  ZRExploreServiceSession* held = session;
  // Both branches leave one reference to drop, matched by the single Release at the end.
  if (held != nullptr)
    held->AddRef();
  else
    held = service->makeSession();
  QElapsedTimer elapsed;
  elapsed.start();
  const int32_t result = call(service, progress != nullptr ? progress->progress() : nullptr, session);
  if (result == 0) {
    // Nanoseconds become milliseconds: 2500000 is printed as 2.50.
    if (timingLogLevel > 0)
      ZRLogUTF8("%s[INFO]::search() took %.02f ms.\n", name, static_cast<double>(elapsed.nsecsElapsed()) / 1000000.0);
    if (progress != nullptr) progress->endStage();
  } else if (result != kUserCancelledErr) {
    // A cancel is the user's choice and goes back to the caller unlogged.
    ZRLogEvent(result, __FILE__, __LINE__);
  }
  if (held != nullptr) held->Release();
  return result;
}

}  // namespace brsearch
